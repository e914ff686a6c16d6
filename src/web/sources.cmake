# pentad-web: the board in the browser. HTTP from Boost.Beast over Boost.Asio and JSON from
# nlohmann-json, all three header-only from Debian (libboost-dev, nlohmann-json3-dev), so that the
# same sources build on Linux and with MinGW-w64.
find_path(PENTAD_BOOST_INCLUDE boost/beast.hpp NO_CMAKE_FIND_ROOT_PATH)
find_path(PENTAD_JSON_INCLUDE nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH)
if(NOT PENTAD_BOOST_INCLUDE OR NOT PENTAD_JSON_INCLUDE)
  message(WARNING "Boost.Beast or nlohmann-json not found "
    "(apt-get install libboost-dev nlohmann-json3-dev): no pentad-web")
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
  src/web/game_line.cpp
  src/web/game_line_json.cpp
  src/web/game_review.cpp
  src/web/game_session.cpp
  src/web/game_snapshot.cpp
  src/web/game_table.cpp
  src/web/http_server.cpp
  src/web/json_body.cpp
  src/web/pattern_thinking.cpp
  src/web/search_worker.cpp
  src/web/stop_clock.cpp
  src/web/thinking.cpp
  src/web/web_options.cpp
  src/web/web_requests.cpp
  src/web/web_server.cpp
  ${CMAKE_BINARY_DIR}/generated/web_page.cpp
)
target_link_libraries(pentad_web PUBLIC pentad_core Threads::Threads)
# Beast's strings as the standard's string_view, in every file that includes it.
target_compile_definitions(pentad_web PUBLIC BOOST_BEAST_USE_STD_STRING_VIEW)
if(CMAKE_CROSSCOMPILING)
  # The cross compiler sees the build machine's headers of these libraries alone, through links:
  # the rest of /usr/include (its C library's headers) would replace MinGW-w64's own.
  set(PENTAD_HEADER_ONLY ${CMAKE_BINARY_DIR}/header-only)
  file(MAKE_DIRECTORY ${PENTAD_HEADER_ONLY})
  file(CREATE_LINK ${PENTAD_BOOST_INCLUDE}/boost ${PENTAD_HEADER_ONLY}/boost SYMBOLIC)
  file(CREATE_LINK ${PENTAD_JSON_INCLUDE}/nlohmann ${PENTAD_HEADER_ONLY}/nlohmann SYMBOLIC)
  target_include_directories(pentad_web SYSTEM PUBLIC ${PENTAD_HEADER_ONLY})
elseif(NOT PENTAD_BOOST_INCLUDE STREQUAL "/usr/include")
  target_include_directories(pentad_web SYSTEM PUBLIC ${PENTAD_BOOST_INCLUDE})
endif()
if(NOT CMAKE_CROSSCOMPILING AND NOT PENTAD_JSON_INCLUDE STREQUAL "/usr/include")
  target_include_directories(pentad_web SYSTEM PUBLIC ${PENTAD_JSON_INCLUDE})
endif()
if(PENTAD_THREAD_SANITIZER)
  # ThreadSanitizer does not see memory fences, and GCC says so where Asio fences the start of a
  # handler; Asio hands every handler over under its scheduler's lock, which it does see.
  target_compile_definitions(pentad_web PUBLIC $<$<CONFIG:Debug>:BOOST_ASIO_DISABLE_FENCED_BLOCK>)
endif()
if(WIN32)
  # Asio's sockets: Windows 7's interface and its socket libraries.
  target_compile_definitions(pentad_web PUBLIC _WIN32_WINNT=0x0601)
  target_link_libraries(pentad_web PUBLIC ws2_32 mswsock)
endif()
pentad_target_flags(pentad_web)

add_executable(pentad-web src/web/web_main.cpp)
target_link_libraries(pentad-web PRIVATE pentad_web)
pentad_target_flags(pentad-web)
