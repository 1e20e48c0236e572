# Compiles a library's sources eight to a unit: each file alone spends most of its time
# reading the same headers. Left on their own: generated sources, files run through moc
# (a Q_OBJECT in the source itself) and the files named in ON_THEIR_OWN, which keep
# file-local helpers of the same names as other files'. A file that clashes with another
# in its unit goes on that list until the shared helper has one home.
function(zelk_compile_in_units target)
  cmake_parse_arguments(ARG "" "" "SOURCES;ON_THEIR_OWN" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # A file-local type kept in a coroutine frame or a member is still local to its unit, but
  # g++ warns about it once the file is not the unit's main file.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(stem "${source}" NAME_WE)
    file(READ "${source}" text)
    if(source MATCHES "/generated/" OR stem IN_LIST ARG_ON_THEIR_OWN OR text MATCHES "Q_OBJECT")
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
