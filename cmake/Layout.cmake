# The build tree has the shape of the install tree, so that every
# bundle-relative path resolves the same in both.
set(QUORVAT_STAGE_DIR ${CMAKE_BINARY_DIR}/bundle)
set(QUORVAT_APP_NAME "QUORVATEACHER.app" CACHE STRING "Name of the client's application bundle")
set(QUORVAT_APP_DIR ${QUORVAT_STAGE_DIR}/${QUORVAT_APP_NAME})
set(QUORVAT_APP_MACOS_DIR ${QUORVAT_APP_DIR}/Contents/MacOS)
set(QUORVAT_APP_RESOURCES_DIR ${QUORVAT_APP_DIR}/Contents/Resources)
set(QUORVAT_APP_FRAMEWORKS_DIR ${QUORVAT_APP_DIR}/Contents/Frameworks)
set(QUORVAT_HELPER_MACOS_DIR "${QUORVAT_APP_FRAMEWORKS_DIR}/QUORVAT Helper.app/Contents/MacOS")
set(QUORVAT_UPDATER_DIR ${QUORVAT_STAGE_DIR}/updater)
set(QUORVAT_UPDATER_MACOS_DIR ${QUORVAT_UPDATER_DIR}/updater.app/Contents/MacOS)

file(MAKE_DIRECTORY ${QUORVAT_APP_MACOS_DIR} ${QUORVAT_APP_RESOURCES_DIR}
     ${QUORVAT_HELPER_MACOS_DIR} ${QUORVAT_UPDATER_MACOS_DIR})

# Places a built target in one of the folders above.
function(quorvat_place target dir)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${dir}"
    LIBRARY_OUTPUT_DIRECTORY "${dir}")
endfunction()

install(DIRECTORY ${QUORVAT_STAGE_DIR}/ DESTINATION lib/quorvat USE_SOURCE_PERMISSIONS)
