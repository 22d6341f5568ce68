# nlohmann-json for em++. The library is header-only and Debian installs it
# in /usr/include, but em++ must not see the host's /usr/include (its C and
# C++ headers would shadow emscripten's own). So the JSON headers are
# reached through a folder of the build that holds only a link to them.
find_path(UNITC_HOST_JSON_INCLUDE nlohmann/json.hpp
  PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(unitc_host_json ${CMAKE_BINARY_DIR}/host-json)
file(MAKE_DIRECTORY ${unitc_host_json})
file(CREATE_LINK ${UNITC_HOST_JSON_INCLUDE}/nlohmann ${unitc_host_json}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${unitc_host_json})
