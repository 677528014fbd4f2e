# Run by CPack on the installed tree, before the package is made: Debian keeps games' programs
# in /usr/games, so they move there and the menu entry follows them.
# Each package's tree is a folder of its own below the temporary one (the server's program is in
# /usr/sbin, as daemons are, and stays there).
file(GLOB bins "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin")
foreach(bin IN LISTS bins)
  get_filename_component(usr "${bin}" DIRECTORY)
  file(GLOB programs "${bin}/*")
  file(MAKE_DIRECTORY "${usr}/games")
  foreach(program IN LISTS programs)
    get_filename_component(name "${program}" NAME)
    file(RENAME "${program}" "${usr}/games/${name}")
  endforeach()
  file(REMOVE_RECURSE "${bin}")
endforeach()
file(GLOB entries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/applications/*.desktop"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/share/applications/*.desktop")
foreach(entry IN LISTS entries)
  file(READ "${entry}" text)
  string(REPLACE "Exec=/usr/bin/" "Exec=/usr/games/" text "${text}")
  file(WRITE "${entry}" "${text}")
endforeach()
