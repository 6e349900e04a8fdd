# What a build costs: the compiler cache, the linker, the precompiled headers, the test programs' batches and
# debug information, set here once for every folder. The top CMakeLists.txt includes this file first and calls
# ladrion_tune_targets() last, when every target and what it links is known.

# One compiler cache for every clone of the tree, its settings part of every compile's command, so that make,
# ninja run by hand and an editor's build all hash alike: paths are hashed relative to the checkout and the
# working folder is left out of the hash (the build maps the checkout out of the debug information), so a
# clone in another folder reuses what the last build of the same sources compiled. Room for the normal and
# the sanitizer builds of the whole tree: under ccache's default of 5 GB each build would evict the other.
# Precompiled headers: ccache cannot see the macros or time macros a precompiled header holds; it hashes the
# checksum beside a clang header, whose own bytes hold the folder it was built in (below). A miss is compiled
# at once, its dependencies taken from the compiler, not preprocessed first to be hashed; a file's hash is
# kept by its inode, so the large precompiled headers are not read again for every compile.
find_program(LADRION_CCACHE ccache)
find_program(LADRION_ENV env)
if(LADRION_CCACHE AND LADRION_ENV)
  set(size 20G)
  if(DEFINED ENV{CCACHE_MAXSIZE})
    set(size $ENV{CCACHE_MAXSIZE})
  endif()
  set(launcher ${LADRION_ENV} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${size}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_PCH_EXTSUM=true
    CCACHE_DEPEND=true CCACHE_INODECACHE=true ${LADRION_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# A faster linker where one is installed (scripts/install-deps installs mold).
find_program(LADRION_MOLD mold)
find_program(LADRION_LLD ld.lld)
if(LADRION_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(LADRION_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer in every object. Built by clang, its
# objects also carry libFuzzer's coverage, which costs a library test nothing but lets the fuzz targets link
# the very libraries the library tests ran: the libraries compile once for both.
set(LADRION_FUZZ OFF)
if(LADRION_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(LADRION_FUZZ ON)
  endif()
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
# Clang's precompiled header records the absolute paths of the build folder, and CMake names it to clang
# behind -Xclang, where the compiler cache cannot make a path relative: no compile would hit the cache from
# another clone. So compiles take it by the plain -include, as GCC's do, and clang uses the built header beside
# the one included; the cache hashes the checksum written beside it (CCACHE_PCH_EXTSUM, above) in
# place of its bytes. The header's own compile keeps its -Xclang path, so that each clone builds its own: clang
# refuses a header built in another clone, which names that clone's files.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -emit-pch -Xclang -fno-pch-timestamp -Xclang -include -Xclang
    <PCH_HEADER> -x c++-header)
endif()
# A target with fewer sources gains less than its header costs.
set(LADRION_PCH_MIN_SOURCES 3)
# Test programs compile their files in batches of this many (unity build): the test library's templates and
# the headers are then compiled once per batch, not once per file.
set(LADRION_UNITY_BATCH 8)

# The Qt modules and test libraries a target links, directly or through the libraries it links; in out_imported
# every outside library it so links, whose definitions its compiles carry; in out_linked every target it so links.
function(_ladrion_used_kits target out out_imported out_linked)
  set(queue ${target})
  set(seen)
  set(kits)
  set(imported_seen)
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<(LINK_ONLY|TARGET_NAME_IF_EXISTS):(.*)>$" "\\2" t "${t}")
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^(Qt6|GTest|benchmark)::(Core|Gui|Widgets|Test|gtest|benchmark)$")
      list(APPEND kits ${CMAKE_MATCH_2})
    endif()
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      list(APPEND imported_seen ${t})
    endif()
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
  list(SORT imported_seen)
  set(${out} ${kits} PARENT_SCOPE)
  set(${out_imported} ${imported_seen} PARENT_SCOPE)
  set(${out_linked} ${seen} PARENT_SCOPE)
endfunction()

# Compiles a test program's own files (those under tests/) in batches of LADRION_UNITY_BATCH. The batch files
# are ours rather than CMake's unity files: they include each file by its path relative to the batch, so two
# clones compile the same text and the compiler cache serves both. A library's own files that a program
# compiles again keep to themselves, as in their library.
function(_ladrion_batch_sources target sources)
  get_target_property(srcdir ${target} SOURCE_DIR)
  get_target_property(bindir ${target} BINARY_DIR)
  set(batchdir ${bindir}/${target}.batches)
  set(batched)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source ${srcdir}/${source})
    endif()
    if(source MATCHES "^${CMAKE_SOURCE_DIR}/tests/.*\\.cpp$")
      list(APPEND batched ${source})
    endif()
  endforeach()
  if(NOT batched)
    return()
  endif()
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  set(index 0)
  set(content "")
  set(files 0)
  list(LENGTH batched left)
  foreach(source IN LISTS batched)
    file(RELATIVE_PATH path ${batchdir} ${source})
    string(APPEND content "#include \"${path}\"\n")
    math(EXPR files "${files} + 1")
    math(EXPR left "${left} - 1")
    if(files EQUAL LADRION_UNITY_BATCH OR left EQUAL 0)
      # Written only when it changes, so a new configure compiles nothing again.
      file(CONFIGURE OUTPUT ${batchdir}/batch_${index}.cpp CONTENT "${content}" @ONLY)
      target_sources(${target} PRIVATE ${batchdir}/batch_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(content "")
      set(files 0)
    endif()
  endforeach()
endfunction()

function(_ladrion_tune_target target)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  _ladrion_used_kits(${target} kits outside linked)
  get_target_property(sources ${target} SOURCES)
  # Line tables keep backtraces usable; the full debug information would triple every object, archive and
  # program of a build folder, on a disk that holds several of them.
  if(CMAKE_BUILD_TYPE MATCHES "Deb")
    target_compile_options(${target} PRIVATE -g1)
  endif()
  if("gtest" IN_LIST kits AND NOT "benchmark" IN_LIST kits)
    _ladrion_batch_sources(${target} "${sources}")
    # A batch includes its files, so GCC takes a fixture in a file's anonymous namespace for one declared in
    # a header; each file still compiles alone without the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    # A test's own code runs once: optimising it less costs a third less compile time and nothing at run
    # time, where the libraries under test keep the build's optimisation.
    if(CMAKE_BUILD_TYPE MATCHES "Rel")
      target_compile_options(${target} PRIVATE -O1)
    endif()
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS LADRION_PCH_MIN_SOURCES OR NOT "Core" IN_LIST kits)
    return()
  endif()
  list(REMOVE_DUPLICATES kits)
  list(SORT kits)
  set(headers ${LADRION_PCH_STD})
  foreach(kit IN LISTS kits)
    list(APPEND headers ${LADRION_PCH_${kit}})
  endforeach()
  # Targets of one kind that link the same outside libraries with the same definitions and options share one
  # precompiled header, built by the first of them: a header costs a compile of its own and some 200 MB.
  # Libraries, test programs and other programs are kinds apart, since their code generation options differ;
  # a header the compiler would not take is an error.
  if(type MATCHES "SHARED|MODULE")
    # Its compiles define the library's own export symbol.
    set(kind ${target})
  elseif(NOT type STREQUAL "EXECUTABLE")
    set(kind library)
  elseif("gtest" IN_LIST kits)
    set(kind test)
  else()
    set(kind program)
  endif()
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(dir ${target} SOURCE_DIR)
  get_directory_property(dir_definitions DIRECTORY ${dir} COMPILE_DEFINITIONS)
  # A header compiled with hidden symbols clashes with the compiles of a target that exports them.
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  # The options name the checkout (-ffile-prefix-map): left out, the key is the same in every clone, as the
  # checksum made of it must be for the compiler cache to serve another clone.
  string(REPLACE "${CMAKE_SOURCE_DIR}" "" options "${options}")
  string(MD5 key "${kind};${outside};${definitions};${options};${dir_definitions};${visibility}")
  target_compile_options(${target} PRIVATE -Winvalid-pch)
  # The first header of this kind whose target is built anyway: one this target links, or in the sanitizer
  # build, which builds only the library tests and the fuzz targets, one of those (a header from any other
  # target would build that target too). The whole build builds every target, so there the first header
  # serves, unless its target links this one (the two would depend on each other).
  get_property(owners GLOBAL PROPERTY LADRION_PCH_OWNERS_${key})
  set(owner)
  foreach(candidate IN LISTS owners)
    if(candidate IN_LIST linked OR candidate IN_LIST LADRION_PCH_BUILT)
      set(owner ${candidate})
      break()
    endif()
  endforeach()
  if(NOT owner AND owners AND NOT LADRION_SANITIZE)
    list(GET owners 0 first)
    get_target_property(first_links ${first} LINK_LIBRARIES)
    if(NOT target IN_LIST first_links)
      set(owner ${first})
    endif()
  endif()
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL APPEND PROPERTY LADRION_PCH_OWNERS_${key} ${target})
    _ladrion_build_pch(${target} "${headers}" ${key})
  endif()
endfunction()

# A target's own precompiled header. Beside clang's, the checksum the compiler cache hashes in its place.
function(_ladrion_build_pch target headers key)
  target_precompile_headers(${target} PRIVATE ${headers})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    get_target_property(bindir ${target} BINARY_DIR)
    string(MD5 sum "${CMAKE_CXX_COMPILER_VERSION};${Qt6_VERSION};${key};${headers}")
    file(CONFIGURE OUTPUT ${bindir}/CMakeFiles/${target}.dir/cmake_pch.hxx.pch.sum CONTENT "${sum}\n" @ONLY)
  endif()
endfunction()

# ladrion_tune_targets(): every target of this folder and the folders below it.
function(ladrion_tune_targets)
  set(LADRION_PCH_BUILT)
  foreach(all IN ITEMS lib_tests fuzz_targets)
    if(LADRION_SANITIZE AND TARGET ${all})
      get_target_property(programs ${all} MANUALLY_ADDED_DEPENDENCIES)
      list(APPEND LADRION_PCH_BUILT ${programs})
    endif()
  endforeach()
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
