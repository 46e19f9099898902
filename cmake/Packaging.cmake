# The Debian package: `cpack -G DEB` in the build folder (or `cmake --build <build> --target package`)
# makes qarvex_<version>_<arch>.deb from the install rules. dpkg-shlibdeps finds the libraries that the
# programs and the dialog module (lib/qarvex, which alone links the widget libraries) link; what they load
# at run time is named by hand: the platform plugins of Qt (the dialog), a font with Chinese characters,
# and Qt's Chinese translations (确定, 是, 否 on the standard buttons).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qarvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Qarvex)
set(CPACK_PACKAGE_CONTACT "Qarvex maintainers <maintainers@qarvex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepares a projector all-in-one unit over RS-232")
# The extended description, wrapped at 72 columns as Debian's control files want it.
set(CPACK_PACKAGE_DESCRIPTION
    "Qarvex keeps a library of projector serial command sets (power on,
power off, VGA, HDMI, baud rate and parity) and writes the chosen set,
with the delayed shut-down time, to a projector all-in-one unit over
RS-232 using XMODEM. Chinese user interface with an English
translation; also a command line (qarvex list, image, write, try,
export, import) and a unit simulator (qarvex-unit) for trying it
without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese font: Noto CJK comes first, since Chinese desktops have it already (Debian's Chinese
# desktop task brings it) and the dependency is then met with nothing to fetch; AR PL UMing (21 MB
# installed, 8 MB to fetch), a Ming face like 宋体 with 宋体's bitmaps, and WenQuanYi Micro Hei (5 MB,
# 1.6 MB), the lightest, follow. The dialogs' tests pass with each of them alone (tests/fonts); where
# several are installed the dialog draws with the first of DialogFontFamilies (README, "Window size and
# fonts").
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-noto-cjk | fonts-arphic-uming | fonts-wqy-microhei, qt6-translations-l10n")
# The team commands drive the git program; without it everything else works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "git")

# lintian's one remaining tag, maintscript-calls-ldconfig, is overridden (cmake/lintian-overrides): CPack
# adds an ldconfig call to postinst and postrm for any shared object under lib/, here the dialog module in
# lib/qarvex. That module is the program's own plug-in, loaded by its full path and never through the
# linker's cache, so the call does nothing; CPack offers no switch to leave it out short of shipping empty
# maintainer scripts, which lintian flags in turn (maintainer-script-empty).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION share/lintian/overrides RENAME qarvex)

# Packaging also where no locale is set (cmake/PackageLocale.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageLocale.cmake)
include(CPack)
