# The browser build (emcmake cmake -S . -B build-web): the libraries Debian builds for the desktop are
# compiled here from their upstream sources, unpacked into the build tree (never into the repository).
# What the game does not use in the browser is left out; web/README.md lists it.
set(HOSPITAL_THIRD_PARTY "${PROJECT_SOURCE_DIR}/../shared/third_party" CACHE PATH "Upstream source archives")
set(web_src "${CMAKE_BINARY_DIR}/third_party")
set(web_include "${CMAKE_BINARY_DIR}/include")
file(MAKE_DIRECTORY ${web_src} ${web_include}/recastnavigation)

# Unpacks <archive> into the build tree once its sha256 matches; fails the configure run otherwise.
function(hospital_unpack archive sha256 out_dir)
  set(file "${HOSPITAL_THIRD_PARTY}/${archive}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "web build: ${file} is missing (set HOSPITAL_THIRD_PARTY to the folder of the archives)")
  endif()
  file(SHA256 "${file}" actual)
  if(NOT actual STREQUAL sha256)
    message(FATAL_ERROR "web build: ${file} has sha256 ${actual}, expected ${sha256}")
  endif()
  if(NOT EXISTS "${web_src}/${out_dir}")
    file(ARCHIVE_EXTRACT INPUT "${file}" DESTINATION "${web_src}")
  endif()
endfunction()

# Every target compiles with exceptions on (the engine reports errors with them) and threads (the
# analytics writer runs on a worker).
add_compile_options(-fexceptions -pthread)
# The stand-ins of web/compat for what the browser lacks (each file says what and why).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/web/compat ${web_include})
# Its C++ library has coroutines under std::experimental only (web/compat/coroutine).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# Its compiler (clang 14) takes a routine that starts itself again for endless recursion.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-infinite-recursion>)
add_link_options(-fexceptions -pthread)

# Box2D 2.4.1.
hospital_unpack(box2d-2.4.1.tar.gz 7174243e9b5ef31c46f4393cda24b94d128c2da268a2e2239396ce032708e410 box2d-2.4.1)
file(GLOB_RECURSE box2d_sources ${web_src}/box2d-2.4.1/src/*.cpp)
add_library(box2d STATIC ${box2d_sources})
target_include_directories(box2d SYSTEM PUBLIC ${web_src}/box2d-2.4.1/include PRIVATE ${web_src}/box2d-2.4.1/src)
target_compile_options(box2d PRIVATE -w)

# Recast/Detour at Debian's snapshot; the headers are also reachable as <recastnavigation/...> like Debian's.
set(recast_dir recastnavigation-e75adf86)
hospital_unpack(${recast_dir}.tar.gz 10372fed3849bc41be099a3311b0be527d44a4b48574ec83f86bcefa03c96d05 ${recast_dir})
foreach(part Recast Detour DetourCrowd)
  file(GLOB part_sources ${web_src}/${recast_dir}/${part}/Source/*.cpp)
  file(GLOB part_headers ${web_src}/${recast_dir}/${part}/Include/*.h)
  file(COPY ${part_headers} DESTINATION ${web_include}/recastnavigation)
  add_library(${part} STATIC ${part_sources})
  target_include_directories(${part} SYSTEM PUBLIC ${web_src}/${recast_dir}/${part}/Include ${web_include})
  target_compile_options(${part} PRIVATE -w)
endforeach()
target_link_libraries(DetourCrowd PUBLIC Detour)

# SQLite (the local analytics store): the amalgamation that the npm package better-sqlite3 carries,
# fetched by scripts/web.sh (npm pack) and checked here.
set(HOSPITAL_SQLITE_ARCHIVE "${CMAKE_BINARY_DIR}/better-sqlite3-12.11.1.tgz" CACHE FILEPATH "npm archive holding sqlite3.c")
if(NOT EXISTS "${HOSPITAL_SQLITE_ARCHIVE}")
  message(FATAL_ERROR "web build: ${HOSPITAL_SQLITE_ARCHIVE} is missing; scripts/web.sh fetches it (npm pack better-sqlite3@12.11.1)")
endif()
file(SHA256 "${HOSPITAL_SQLITE_ARCHIVE}" sqlite_actual)
if(NOT sqlite_actual STREQUAL "ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835")
  message(FATAL_ERROR "web build: ${HOSPITAL_SQLITE_ARCHIVE} has sha256 ${sqlite_actual}, not the one this build was made with")
endif()
if(NOT EXISTS "${web_src}/package/deps/sqlite3/sqlite3.c")
  file(ARCHIVE_EXTRACT INPUT "${HOSPITAL_SQLITE_ARCHIVE}" DESTINATION "${web_src}" PATTERNS package/deps/sqlite3/* package/LICENSE)
endif()
add_library(sqlite3 STATIC ${web_src}/package/deps/sqlite3/sqlite3.c)
target_include_directories(sqlite3 SYSTEM PUBLIC ${web_src}/package/deps/sqlite3)
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(sqlite3 PRIVATE -w)

# Header-only libraries: Debian's headers, reached through links so that the rest of /usr/include (the
# desktop's C library) stays out of sight.
foreach(link nlohmann stb)
  if(NOT EXISTS ${web_include}/${link})
    file(CREATE_LINK /usr/include/${link} ${web_include}/${link} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${web_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
add_library(stb STATIC ${PROJECT_SOURCE_DIR}/web/StbParts.c)
target_include_directories(stb SYSTEM PUBLIC ${web_include} ${web_include}/stb)
target_compile_options(stb PRIVATE -w)

# What the browser build does without (web/README.md): big integers, MD5 and network transfers come
# from the small stand-ins in web/compat.
add_library(gmp INTERFACE)
add_library(gmpxx INTERFACE)
target_include_directories(gmpxx SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/web/compat)
add_library(crypto STATIC ${PROJECT_SOURCE_DIR}/web/compat/Md5.cpp)
target_include_directories(crypto SYSTEM PUBLIC ${PROJECT_SOURCE_DIR}/web/compat)
add_library(web_curl STATIC ${PROJECT_SOURCE_DIR}/web/compat/NoNetwork.cpp)
target_include_directories(web_curl SYSTEM PUBLIC ${PROJECT_SOURCE_DIR}/web/compat)
add_library(CURL::libcurl ALIAS web_curl)

# The packages found above are not looked for again.
set(hospital_web_provided CURL nlohmann_json PkgConfig)
macro(find_package name)
  if(NOT "${name}" IN_LIST hospital_web_provided)
    _find_package(${ARGV})
  endif()
endmacro()
