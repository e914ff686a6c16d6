# pentad-web: the board in the browser, over Debian's cpp-httplib. Debian ships the library built
# (libcpp-httplib.so) with the header of its declarations, so the program links it; the header's
# definitions must match how the library was built, which its pkg-config file says. There is no
# such library for MinGW-w64, so the Windows build has no pentad-web.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(CPP_HTTPLIB IMPORTED_TARGET cpp-httplib)
endif()
if(NOT CPP_HTTPLIB_FOUND)
  message(WARNING "cpp-httplib not found (apt-get install libcpp-httplib-dev): no pentad-web")
  return()
endif()
find_package(Threads REQUIRED)

# The page, built in from resources/web_page.html as one string.
set(PENTAD_WEB_PAGE ${CMAKE_SOURCE_DIR}/resources/web_page.html)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PENTAD_WEB_PAGE})
file(READ ${PENTAD_WEB_PAGE} PENTAD_WEB_PAGE_TEXT)
string(FIND "${PENTAD_WEB_PAGE_TEXT}" ")pentad_page\"" PENTAD_WEB_PAGE_CLASH)
if(NOT PENTAD_WEB_PAGE_CLASH EQUAL -1)
  message(FATAL_ERROR "resources/web_page.html holds the end mark of its raw string literal")
endif()
configure_file(src/web/page.cpp.in ${CMAKE_BINARY_DIR}/generated/web_page.cpp @ONLY)

add_library(pentad_web STATIC
  src/web/board_game.cpp
  src/web/game_session.cpp
  src/web/game_table.cpp
  src/web/json_reader.cpp
  src/web/json_text.cpp
  src/web/search_worker.cpp
  src/web/stop_clock.cpp
  src/web/thinking.cpp
  src/web/web_options.cpp
  src/web/web_requests.cpp
  src/web/web_server.cpp
  ${CMAKE_BINARY_DIR}/generated/web_page.cpp
)
target_link_libraries(pentad_web PUBLIC pentad_core PkgConfig::CPP_HTTPLIB Threads::Threads)
pentad_target_flags(pentad_web)

add_executable(pentad-web src/web/web_main.cpp)
target_link_libraries(pentad-web PRIVATE pentad_web)
pentad_target_flags(pentad-web)
