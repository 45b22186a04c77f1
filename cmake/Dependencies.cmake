# Libraries come from Debian packages installed by scripts/setup-deps.
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(pugixml REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
set(CURSES_NEED_NCURSES TRUE)
find_package(Curses REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# Sound output (and the window front).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Loopback servers in tests.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The art generator draws the game's pictures with cairo at build time.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
if(TARNWICK_BENCH)
  find_package(benchmark REQUIRED)
endif()
include(GoogleTest)
