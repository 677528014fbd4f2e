# `cmake --build --preset release --target package`: korvalin_<version>_<arch>.deb, installed
# under /usr (the programs in /usr/games), its library dependencies computed by dpkg-shlibdeps (dpkg-dev).
# Where the server is built, korvalin-server_<version>_<arch>.deb beside it.
set(KORVALIN_MAINTAINER "Korvalin developers <korvalin@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvalin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvalin developers")
set(CPACK_PACKAGE_CONTACT ${KORVALIN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "brick-breaking arcade game with freely placed bricks")
set(KORVALIN_GAME_DESCRIPTION
    "Steer the paddle with the mouse, the keyboard or a game controller, serve
the ball and clear level after level of bricks placed freely on the screen:
bricks that take two or three strikes, turning gear bricks that never break,
bricks that hide letters, and bricks that drop bonus capsules when struck
from below. A falling mine costs a ball, a visitor crossing the screen is
worth 15000 points, and the ten best games are kept in a top-10 table.
.
Levels are plain text files, grouped in level sets of your own:
korvalin-editor makes them with the mouse and plays them at once, and
korvalin-levels checks them and draws them.
The game speaks French, its own language, and English, as the locale asks.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION ${KORVALIN_GAME_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORVALIN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are looked up by name at run time: no library says which package holds them. libcurl,
# SDL_mixer and libvorbisfile are opened when first needed (online, the sound device), so
# dpkg-shlibdeps does not see them either.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, fonts-dejavu-core, libcurl4 | libcurl4t64, libsdl2-mixer-2.0-0, libvorbisfile3")
# One package for each part: the game (with its content) and, where it is built, the server.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME korvalin)
set(CPACK_DEBIAN_GAME_DESCRIPTION ${KORVALIN_GAME_DESCRIPTION})
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS ${CPACK_DEBIAN_PACKAGE_DEPENDS})
if(TARGET korvalin-server)
  list(APPEND CPACK_COMPONENTS_ALL server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_NAME korvalin-server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_SERVER_DESCRIPTION
      "Korvalin en ligne: world table of replayed games and level sets
A server for the Korvalin brick-breaking game. Players send the replays of
their games; the server plays each one again with the game's own rules and
only then enters it in the world table, with its own score. Players may also
publish level sets, which are checked like the game's own levels and get a
table of their own.
.
It answers HTTP with pages in French or English, a JSON API for clients,
and the browser version of the game. Games and sets are kept in SQLite, or
in PostgreSQL shared by several machines. A systemd service is included.")
  # The game's content: the levels the games are played on, the pictures the pages show.
  set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "korvalin (= ${PROJECT_VERSION})")
endif()
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR under the final prefix, so the menu entry names /usr/bin/korvalin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
include(CPack)
