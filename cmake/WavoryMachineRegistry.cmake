# Install step: writes machine.reg beside the installed component libraries, with the installed
# regsvr. Under DESTDIR (packaging) the libraries register from the staging folder, so the paths
# they record are then made the installed ones; none of the staging folder may remain.
# In: CMAKE_INSTALL_PREFIX, WAVORY_INSTALL_LIBDIR, WAVORY_COMPONENT_FILES, $ENV{DESTDIR}.

set(libdir "${CMAKE_INSTALL_PREFIX}/${WAVORY_INSTALL_LIBDIR}")
set(staged "$ENV{DESTDIR}${libdir}")
set(machine_file "${staged}/machine.reg")
set(regsvr "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/libexec/wavory/regsvr")

file(REMOVE "${machine_file}")
foreach(lib IN LISTS WAVORY_COMPONENT_FILES)
    message(STATUS "Registering: ${libdir}/${lib}")
    # Only this file: neither the installing user's registry nor another machine file.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env WAVORY_REGISTRY=${machine_file} WAVORY_MACHINE_REGISTRY=
                ${regsvr} ${staged}/${lib}
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "regsvr could not register ${staged}/${lib} (${failed})")
    endif()
endforeach()
file(REMOVE "${machine_file}.lock")

if(NOT "$ENV{DESTDIR}" STREQUAL "")
    file(REAL_PATH "$ENV{DESTDIR}" real_destdir)
    file(READ "${machine_file}" text)
    string(REPLACE "${real_destdir}${libdir}" "${libdir}" text "${text}")
    string(REPLACE "$ENV{DESTDIR}${libdir}" "${libdir}" text "${text}")
    string(FIND "${text}" "${real_destdir}" left_real)
    string(FIND "${text}" "$ENV{DESTDIR}" left)
    if(NOT left_real EQUAL -1 OR NOT left EQUAL -1)
        message(FATAL_ERROR "${machine_file} still names the staging folder $ENV{DESTDIR}")
    endif()
    file(WRITE "${machine_file}" "${text}")
endif()
file(CHMOD "${machine_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
