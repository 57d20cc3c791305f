# Linking the many test programs is a large share of a clean build: mold, else lld, when the
# toolchain has one; the system linker otherwise.
include(CheckLinkerFlag)
foreach(linker mold lld)
  check_linker_flag(CXX -fuse-ld=${linker} LB_LINKER_${linker})
  if(LB_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# Warnings are errors in our own code only; library headers come in as system includes.
function(lb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
    -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
  # g++ 12 at -O3 reports overlaps inside std::string's own appends that cannot happen.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# A library target for one folder of src/.
function(lb_library target)
  add_library(${target} STATIC)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  lb_warnings(${target})
endfunction()

# One engine module of src/platform: the target lb_<name> (lb_<TARGET> when given), linking the
# engine modules it includes, which must come earlier (scripts/check-layers holds the includes to
# this list). Its folder's CMakeLists adds the sources and any outside library; ROOT modules have
# their sources at the top of src/platform instead.
function(lb_module name)
  cmake_parse_arguments(M "ROOT" "TARGET" "DEPENDS" ${ARGN})
  if(NOT M_TARGET)
    set(M_TARGET ${name})
  endif()
  set(target lb_${M_TARGET})
  lb_library(${target})
  foreach(dep IN LISTS M_DEPENDS)
    get_property(dep_target GLOBAL PROPERTY LB_MODULE_TARGET_${dep})
    if(NOT dep_target)
      message(FATAL_ERROR "engine module ${name} links ${dep}, which is not declared before it")
    endif()
    target_link_libraries(${target} PUBLIC ${dep_target})
  endforeach()
  set_property(GLOBAL PROPERTY LB_MODULE_TARGET_${name} ${target})
  set_property(GLOBAL APPEND PROPERTY LB_ENGINE_MODULES ${name})
  if(NOT M_ROOT)
    add_subdirectory(${name})
  endif()
endfunction()

# Test code is built lighter than the code it tests, which keeps its build type's flags: line
# tables only (enough for failure backtraces), -O1 in optimised builds, and one precompiled header
# shared by every test target (lb_test_pch, whose flags it must match).
function(lb_test_code target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  lb_warnings(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>
                                           $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  if(TARGET lb_test_pch AND NOT "${target}" STREQUAL "lb_test_pch")
    target_precompile_headers(${target} REUSE_FROM lb_test_pch)
  endif()
endfunction()

# A GoogleTest executable; every test runs with the allocation counter linked in. LOCKS names
# resources its tests may not share with other tests running at the same time.
function(lb_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} lb_testing GTest::gtest GTest::gtest_main)
  lb_test_code(${name})
  include(GoogleTest)
  set(locks)
  if(T_LOCKS)
    set(locks RESOURCE_LOCK "${T_LOCKS}")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LB_ASSETS=${PROJECT_SOURCE_DIR}/assets" ${locks})
endfunction()
