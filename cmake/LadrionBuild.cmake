# What a build costs: the linker, the precompiled headers, the test programs' batches and debug information, set
# here once for every folder. The top CMakeLists.txt includes this file first and calls
# ladrion_tune_targets() last, when every target and what it links is known.

# A faster linker where one is installed (scripts/install-deps installs mold).
find_program(LADRION_MOLD mold)
find_program(LADRION_LLD ld.lld)
if(LADRION_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(LADRION_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The headers nearly every file parses, precompiled once per target: those of the Qt modules and test
# libraries the target uses.
set(LADRION_PCH_STD <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <string> <utility>
  <vector>)
set(LADRION_PCH_Core <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QPointer> <QString>
  <QStringList> <QVariant>)
set(LADRION_PCH_Gui <QColor> <QFont> <QPainter>)
set(LADRION_PCH_Widgets <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDockWidget> <QLabel>
  <QLineEdit> <QMainWindow> <QMenu> <QPushButton> <QWidget>)
set(LADRION_PCH_Test <QTest>)
set(LADRION_PCH_gtest <gmock/gmock.h> <gtest/gtest.h>)
set(LADRION_PCH_benchmark <benchmark/benchmark.h>)
# A target with fewer sources gains less than its header costs.
set(LADRION_PCH_MIN_SOURCES 3)
# Test programs compile their files in batches of this many (unity build): the test library's templates and
# the headers are then compiled once per batch, not once per file.
set(LADRION_UNITY_BATCH 8)

# The Qt modules and test libraries a target links, directly or through the libraries it links.
function(_ladrion_used_kits target out)
  set(queue ${target})
  set(seen)
  set(kits)
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^(Qt6|GTest|benchmark)::(Core|Gui|Widgets|Test|gtest|benchmark)$")
      list(APPEND kits ${CMAKE_MATCH_2})
    endif()
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(libs)
        list(APPEND queue ${libs})
      endif()
    endif()
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(${out} ${kits} PARENT_SCOPE)
endfunction()

function(_ladrion_tune_target target)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  _ladrion_used_kits(${target} kits)
  get_target_property(sources ${target} SOURCES)
  # Test and benchmark programs keep line tables for their backtraces, not the full debug information.
  if(("gtest" IN_LIST kits OR "benchmark" IN_LIST kits) AND CMAKE_BUILD_TYPE MATCHES "Deb")
    target_compile_options(${target} PRIVATE -g1)
  endif()
  if("gtest" IN_LIST kits AND NOT "benchmark" IN_LIST kits)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LADRION_UNITY_BATCH})
    # A batch includes its files, so GCC takes a fixture in a file's anonymous namespace for one declared in
    # a header; each file still compiles alone without the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    # A library's own files that a program compiles again keep to themselves, as in their library.
    set(own ${sources})
    list(FILTER own INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/")
    if(own)
      set_source_files_properties(${own} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS LADRION_PCH_MIN_SOURCES OR NOT "Core" IN_LIST kits)
    return()
  endif()
  set(headers ${LADRION_PCH_STD})
  foreach(kit IN LISTS kits)
    list(APPEND headers ${LADRION_PCH_${kit}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without it the compiler cache cannot reuse what was compiled against the header.
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# ladrion_tune_targets(): every target of this folder and the folders below it.
function(ladrion_tune_targets)
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      _ladrion_tune_target(${target})
    endforeach()
    get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
endfunction()
