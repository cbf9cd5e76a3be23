// Photos made card faces: the time one deal of a player's card set takes to get its faces ready,
// and the memory it needs at the peak.
//   tinselkin-photo-bench SAVE_DIR SET_NAME SIDE [ROUNDS]
// Each round makes faces of the set's pictures (at most 24, a full board's worth) at SIDE pixels
// and prints its time; then the median and the process's peak resident set (VmHWM). With
// ROUNDS 0 it only prints the peak, the program's own at rest.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "content/card_set.h"

namespace {

double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s SAVE_DIR SET_NAME SIDE [ROUNDS]\n", argv[0]);
        return 2;
    }
    std::string saveTo = argv[1];
    if (saveTo.back() != '/') saveTo += '/';
    const std::string name = argv[2];
    const int side = std::atoi(argv[3]);
    const int rounds = argc == 5 ? std::atoi(argv[4]) : 5;

    const std::vector<tk::CardSet> sets = tk::ListCardSets(saveTo);
    const auto set =
        std::find_if(sets.begin(), sets.end(), [&](const tk::CardSet& s) { return s.name == name; });
    if (set == sets.end()) {
        std::fprintf(stderr, "no card set \"%s\" in %s%s\n", name.c_str(), saveTo.c_str(),
                     tk::kCardSetsFolder);
        return 1;
    }
    const std::vector<std::string> files(
        set->pictures.begin(), set->pictures.begin() + std::min<std::size_t>(set->pictures.size(), 24));

    std::vector<double> times;
    for (int round = 1; round <= rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<tk::PhotoFace> faces = tk::PreparePhotoFaces(*set, files, side);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        for (const tk::PhotoFace& face : faces) {
            if (face.face.Empty()) {
                std::fprintf(stderr, "%s: no face: %s\n", face.file.c_str(), face.why.c_str());
                return 1;
            }
        }
        std::printf("round %d: %zu faces of %d px in %.1f ms\n", round, faces.size(), side, ms);
        times.push_back(ms);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        std::printf("median %.1f ms over %zu rounds\n", median, n);
    }
    std::printf("peak resident set %.1f MB\n", PeakResidentMb());
    return 0;
}
