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
                zel-example-da vexo-da zel-score zel-records vexo run-batch.sh render-report.sh)
  if(NOT EXISTS ${prefix}/bin/${program})
    message(FATAL_ERROR "${program} is not installed")
  endif()
endforeach()
# The installed tools work on their own: reading and scoring a recording, checking a model.
set(data ${EXAMPLE_DIR}/../../data)
run_step("Running the installed zel-records" ${prefix}/bin/zel-records ${data}/recordings/sample.rec)
run_step("Running the installed zel-score" ${prefix}/bin/zel-score ${data}/recordings/sample.rec)
run_step("Running the installed vexo" ${prefix}/bin/vexo check ${data}/models/tank.vam)
# The installed batch script runs and scores with the programs beside it.
file(MAKE_DIRECTORY ${work}/scenarios)
file(COPY ${data}/scenarios/electrical-load-failure.scn DESTINATION ${work}/scenarios)
run_step("Running the installed run-batch.sh" ${CMAKE_COMMAND} -E env --unset=ZEL_BIN ${prefix}/bin/run-batch.sh
         --out ${work}/batch --fast --da ${prefix}/bin/vexo-da --da-arg ${data}/scenarios/electrical-relay.map
         ${work}/scenarios)
file(READ ${work}/batch/scores.tsv scores)
if(NOT scores MATCHES "\nelectrical-load-failure\tok\t")
  message(FATAL_ERROR "The installed run-batch.sh did not score its run:\n${scores}")
endif()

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
  # The flags alone build a program that starts, finding the library by its run path.
  separate_arguments(flag_list UNIX_COMMAND "${flags}")
  file(GLOB example_sources ${EXAMPLE_DIR}/*.cpp)
  run_step("Building the example with pkg-config's flags" ${CXX} -std=c++17 ${example_sources} ${flag_list}
           -o ${work}/pkg-config-example)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZEL_HOME --unset=LD_LIBRARY_PATH
                          ASAN_OPTIONS=verify_asan_link_order=0 ${work}/pkg-config-example
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT err MATCHES "ZEL_HOME is not set")
    message(FATAL_ERROR "The example built with pkg-config's flags ran wrongly (${status}): ${err}")
  endif()
endif()
file(REMOVE_RECURSE ${work})
