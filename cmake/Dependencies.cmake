# Third-party libraries, all from Debian packages (scripts/deps lists them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
# The window asks the X server whether a window manager runs (fullscreen without one).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# Sound output keeps ALSA's own error lines off standard error.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

if(JIGSY_BUILD_RESOURCES)
  pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
  pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
  find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
  find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
  find_program(ESPEAK_NG espeak-ng REQUIRED)
endif()

if(NOT JIGSY_SANITIZE AND NOT JIGSY_THREAD_SANITIZER)
  find_package(benchmark REQUIRED)
endif()
