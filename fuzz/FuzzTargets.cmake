# The fuzz targets: fuzz_<name>.cpp defines the entry point of target <name>.
set(ZORCOL_FUZZ_TARGETS gta lcs vcs bully manhunt dff dictionaries detection import img1 img2)

# The library <prefix>support with the shared helper, and per target the executable
# <prefix><name> of its entry point and the given sources.
function(zorcol_fuzz_executables prefix)
  add_library(${prefix}support STATIC ${PROJECT_SOURCE_DIR}/fuzz/FuzzSupport.cpp)
  target_link_libraries(${prefix}support PUBLIC zorapp)
  foreach(name ${ZORCOL_FUZZ_TARGETS})
    add_executable(${prefix}${name} ${PROJECT_SOURCE_DIR}/fuzz/fuzz_${name}.cpp ${ARGN})
    target_link_libraries(${prefix}${name} PRIVATE ${prefix}support)
  endforeach()
endfunction()
