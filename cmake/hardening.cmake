# The hardening a Debian package is built with: the flags dpkg-buildflags
# gives with every hardening feature on, less those it gives with none
# (fortified functions, stack protector, format checks, read-only
# relocations bound at start-up, and PIE where the compiler does not make
# it by default). The difference leaves the build type its own optimisation
# and debugging flags. Where dpkg-buildflags is missing nothing is added.

option(TESSEL_HARDENING "Build with the hardening flags Debian's dpkg-buildflags gives" ON)
find_program(TESSEL_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(TESSEL_DPKG_BUILDFLAGS)

# Sets out to the flags of kind (CPPFLAGS, CXXFLAGS, LDFLAGS) that Debian's
# hardening adds, as a list.
function(tessel_hardening_flags kind out)
  foreach(state on off)
    if(state STREQUAL on)
      set(features hardening=+all)
    else()
      set(features hardening=-all)
    endif()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${features}
              ${TESSEL_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags_${state} UNIX_COMMAND "${flags}")
  endforeach()
  if(flags_off)
    list(REMOVE_ITEM flags_on ${flags_off})
  endif()
  set(${out} ${flags_on} PARENT_SCOPE)
endfunction()

# The sanitizers intercept the plain library functions that fortified
# code bypasses, so the checked builds go without.
if(TESSEL_HARDENING AND TESSEL_DPKG_BUILDFLAGS
   AND NOT TESSEL_SANITIZE AND NOT TESSEL_SANITIZE_THREAD)
  tessel_hardening_flags(CPPFLAGS hardening_cppflags)
  tessel_hardening_flags(CXXFLAGS hardening_cxxflags)
  tessel_hardening_flags(LDFLAGS hardening_ldflags)
  add_compile_options(${hardening_cppflags} ${hardening_cxxflags})
  add_link_options(${hardening_ldflags})
endif()
