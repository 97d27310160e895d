# Installs libzelApi with its headers, the run's programs, an exported CMake
# package (find_package(Zel) gives Zel::zelApi) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZEL_INCLUDE_SUBDIR ${CMAKE_INSTALL_INCLUDEDIR}/zel)
set(ZEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zel)
set(ZEL_VERSION 1.0.0)

# The headers share one folder, zel, and include one another by bare name;
# users name them <zel/X.h>.
target_include_directories(zelApi PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(zelApi PROPERTIES VERSION ${ZEL_VERSION} SOVERSION 1)

file(GLOB zel_public_headers ${PROJECT_SOURCE_DIR}/framework/*.h)
install(FILES ${zel_public_headers}
              ${PROJECT_BINARY_DIR}/framework/MessageParser.tab.hh
              ${PROJECT_BINARY_DIR}/framework/location.hh
        DESTINATION ${ZEL_INCLUDE_SUBDIR})
install(TARGETS zelApi EXPORT ZelTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${ZEL_INCLUDE_SUBDIR})
install(EXPORT ZelTargets NAMESPACE Zel:: DESTINATION ${ZEL_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/ZelConfig.cmake
                              INSTALL_DESTINATION ${ZEL_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/ZelConfigVersion.cmake
                                 VERSION ${ZEL_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/ZelConfig.cmake
              ${PROJECT_BINARY_DIR}/package/ZelConfigVersion.cmake
        DESTINATION ${ZEL_PACKAGE_DIR})

# Relocatable: the prefix is found from where the file lies, so an install
# with --prefix gets a working file.
file(RELATIVE_PATH ZEL_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zelApi.pc.in ${PROJECT_BINARY_DIR}/package/zelApi.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/zelApi.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Installed programs find the library relative to themselves: those of a run, of scoring and
# reading its recordings, and vexo, which makes scenarios.
set(zel_programs scenario-recorder scenario-loader scenario-data-source oracle-process zel-run
                 zel-example-da vexo-da zel-score zel-records vexo-cli)
set_target_properties(${zel_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS ${zel_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The batch and report scripts find the programs beside themselves.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/run-batch.sh ${PROJECT_SOURCE_DIR}/scripts/render-report.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR})

# The Python modules go into the prefix's site directory and find libzelApi from there.
if(ZEL_PYTHON)
  file(RELATIVE_PATH zel_python_to_lib /root/${ZEL_PYTHON_INSTALL_DIR} /root/${CMAKE_INSTALL_LIBDIR})
  set_target_properties(vexo_python zel_python PROPERTIES INSTALL_RPATH "$ORIGIN/${zel_python_to_lib}")
  install(TARGETS vexo_python zel_python LIBRARY DESTINATION ${ZEL_PYTHON_INSTALL_DIR} COMPONENT python)
endif()
