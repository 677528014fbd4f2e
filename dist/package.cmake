# `cmake --build --preset release --target package`: korvalin_<version>_<arch>.deb, installed
# under /usr (the programs in /usr/games), its library dependencies computed by dpkg-shlibdeps (dpkg-dev).
set(KORVALIN_MAINTAINER "Korvalin developers <korvalin@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvalin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvalin developers")
set(CPACK_PACKAGE_CONTACT ${KORVALIN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "brick-breaking arcade game with freely placed bricks")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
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
All texts of the game are in French.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORVALIN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are looked up by name at run time: no library says which package holds them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR under the final prefix, so the menu entry names /usr/bin/korvalin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
include(CPack)
