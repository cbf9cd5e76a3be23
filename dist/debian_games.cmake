# Run by CPack once the package's files are staged: Debian keeps a game's programs in /usr/games,
# the archive tool with the game. The data folder stays where the game looks for it,
# ../share/tinselkin from its own folder.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(MAKE_DIRECTORY ${staged}/games)
foreach(program IN ITEMS tinselkin tinselkin-pack)
  if(NOT EXISTS ${staged}/bin/${program})
    message(FATAL_ERROR "No ${program} staged in ${staged}/bin")
  endif()
  file(RENAME ${staged}/bin/${program} ${staged}/games/${program})
  # The install's strip keeps .comment, the compilers' names, which a package has no use for.
  if(CPACK_STRIP_FILES)
    execute_process(COMMAND ${CPACK_TINSELKIN_STRIP} --remove-section=.comment ${staged}/games/${program}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
file(GLOB left ${staged}/bin/*)
if(left)
  message(FATAL_ERROR "More than the programs in ${staged}/bin: ${left}")
endif()
file(REMOVE_RECURSE ${staged}/bin)
