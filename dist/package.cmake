# The Debian package of an install: `cpack -G DEB` in a build directory.
set(CPACK_PACKAGE_NAME glyphary)
set(CPACK_PACKAGE_VENDOR "Glyphary")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven file manager for HP 100LX/200LX icon files")
set(CPACK_PACKAGE_DESCRIPTION
    "Glyphary browses, previews, copies, renames and edits the 44 x 32 monochrome icon files (.ICN) of the HP 100LX and 200LX palmtops, on a virtual palmtop in a desktop window or headless from a key script.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Glyphary developers <glyphary@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program and its window module link (SDL2), from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
