# Installs the build tree into a temporary prefix, then configures, builds and
# runs the example algorithm out of tree against it, as another team would.
set(work ${BUILD_DIR}/installed-package-test)
file(REMOVE_RECURSE ${work})
set(prefix ${work}/prefix)

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
endfunction()

run_step("Installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(program scenario-recorder scenario-loader scenario-data-source oracle-process zel-run
                zel-example-da)
  if(NOT EXISTS ${prefix}/bin/${program})
    message(FATAL_ERROR "${program} is not installed")
  endif()
endforeach()

run_step("Configuring the example" ${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${work}/build
         -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix})
run_step("Building the example" ${CMAKE_COMMAND} --build ${work}/build)

# Without a framework home the example starts, links and fails as the library says.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZEL_HOME ASAN_OPTIONS=verify_asan_link_order=0
                        ${work}/build/zel-example-da
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err MATCHES "ZEL_HOME is not set")
  message(FATAL_ERROR "The example built against the prefix ran wrongly (${status}): ${err}")
endif()

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  file(GLOB_RECURSE pc_files ${prefix}/*/zelApi.pc)
  get_filename_component(pc_dir "${pc_files}" DIRECTORY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
                          ${PKG_CONFIG} --cflags --libs zelApi
                  RESULT_VARIABLE status OUTPUT_VARIABLE flags)
  if(NOT status EQUAL 0 OR NOT flags MATCHES "-I[^ ]*/include" OR NOT flags MATCHES "-lzelApi")
    message(FATAL_ERROR "pkg-config gives wrong flags (${status}): ${flags}")
  endif()
  string(REGEX MATCH "-I([^ ]*)" include_flag "${flags}")
  if(NOT EXISTS ${CMAKE_MATCH_1}/zel/ZelConnector.h)
    message(FATAL_ERROR "pkg-config's include directory lacks the headers: ${flags}")
  endif()
endif()
file(REMOVE_RECURSE ${work})
