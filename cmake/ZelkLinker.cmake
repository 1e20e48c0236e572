# The test, benchmark and fuzz programs link with lld where the compiler can use it: the
# default linker takes several times as long over their debug information. The programs a
# user runs keep the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" ZELK_LINKER_LLD)

function(zelk_link_fast target)
  if(ZELK_LINKER_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
endfunction()
