# add_node_module(<name> <sources>...): a Node-API module <name>.node, the way every module of this
# project is built: Node-API 8, node-addon-api without C++ exceptions, headers from the npm
# packages, and the Node-API symbols resolved from the host that loads it.
function(add_node_module name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".node")
  target_include_directories(${name} PRIVATE ${NODE_API_INCLUDE_DIR} ${NODE_ADDON_API_DIR})
  target_compile_definitions(${name} PRIVATE NAPI_VERSION=8 NAPI_DISABLE_CPP_EXCEPTIONS
                                             NODE_ADDON_API_DISABLE_DEPRECATED)
  target_compile_options(${name} PRIVATE -fno-exceptions)
  if(DICTATION_TESTS)
    # A wrong As<T>() becomes a test failure instead of undefined behaviour.
    target_compile_definitions(${name} PRIVATE NODE_ADDON_API_ENABLE_TYPE_CHECK_ON_AS)
  endif()
  if(APPLE)
    target_link_options(${name} PRIVATE -undefined dynamic_lookup)
  endif()
endfunction()

# add_addon(<name>): the add-on <name>.node of the folder that calls it. Its logic that needs no
# Node-API (src/core/*.cpp) is a static library <name>_core over the shared core, so that the C++
# unit tests link it without a host; the module adds what talks to Node-API (src/*.cpp).
function(add_addon name)
  file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/core/*.cpp)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name}_core STATIC ${core_sources})
  target_include_directories(${name}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name}_core PUBLIC dictation_core platform_desktop)
  target_compile_options(${name}_core PRIVATE -fno-exceptions)
  add_node_module(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${name}_core platform_desktop)
  if(DICTATION_PLATFORM STREQUAL "macos")
    # Only the two entry points leave a shipped add-on. Hidden visibility alone does not keep in
    # the weak type information of the C++ library's templates (a std::function's, say), which
    # x86_64 exports so that images share it.
    target_link_options(${name} PRIVATE -Wl,-exported_symbol,_napi_register_module_v1
                        -Wl,-exported_symbol,_node_api_module_get_api_version_v1)
  endif()
endfunction()
