# Every library comes from a Debian package; scripts/install-deps.sh installs them.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

# asio is header-only and standalone; stb lives in /usr/include/stb.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(vesk_asio INTERFACE)
target_include_directories(vesk_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
# asio decides between aligned_alloc and operator new by a libstdc++ macro that
# is only defined once a standard header came first: sources that include asio
# first would pair one allocator with the other's release. One choice for all.
target_compile_definitions(vesk_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED
                                               ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(vesk_asio INTERFACE Threads::Threads)
# ThreadSanitizer does not model asio's memory fences around handler calls;
# its queues already order handlers through mutexes, which it does model.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
  target_compile_definitions(vesk_asio INTERFACE ASIO_DISABLE_FENCED_BLOCK)
endif()

find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
add_library(vesk_stb INTERFACE)
target_include_directories(vesk_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(VESK_BUILD_TESTS)
  find_package(GTest REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(VESK_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
endif()
