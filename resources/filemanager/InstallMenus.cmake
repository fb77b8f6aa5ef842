# SPDX-License-Identifier: MIT
# The install-time half of the file-manager menus (see resources/CMakeLists.txt): writes the
# Dolphin service menu and the Nemo action with the helper's installed path in their Exec
# lines and the picture types of the menu entry, then installs them.
# In: fm_source (this folder), fm_work (a scratch folder), fm_libexec and fm_data (the
# install folders, relative to the prefix or absolute).
foreach(dir libexec data)
    if(IS_ABSOLUTE "${fm_${dir}}")
        set(${dir} "${fm_${dir}}")
    else()
        set(${dir} "${CMAKE_INSTALL_PREFIX}/${fm_${dir}}")
    endif()
endforeach()
set(PENUMBRIX_SELECTION "${libexec}/penumbrix/penumbrix-selection")
# The Exec lines quote the path; these characters would need escapes of their own, and
# different ones in the two formats.
if(PENUMBRIX_SELECTION MATCHES "[\"`$\\\\%;\n]")
    message(FATAL_ERROR "The file-manager menus cannot name a helper at "
                        "'${PENUMBRIX_SELECTION}': choose a prefix without \" ` $ \\ % or ;")
endif()

# The types the loader reads, as the menu entry lists them.
file(READ "${fm_source}/../penumbrix.desktop" entry)
if(NOT entry MATCHES "\nMimeType=([^\n]*)")
    message(FATAL_ERROR "penumbrix.desktop has no MimeType line")
endif()
set(PENUMBRIX_MIME_TYPES "${CMAKE_MATCH_1}")

# A folder per installed path, removed once installed: installs to several prefixes at once
# never share a file, and the build tree keeps none of them.
string(SHA1 tag "${PENUMBRIX_SELECTION}")
set(work "${fm_work}/${tag}")
configure_file("${fm_source}/penumbrix-add-shadow.desktop.in"
    "${work}/penumbrix-add-shadow.desktop" @ONLY)
configure_file("${fm_source}/penumbrix-add-shadow.nemo_action.in"
    "${work}/penumbrix-add-shadow.nemo_action" @ONLY)
file(INSTALL DESTINATION "${data}/kio/servicemenus" TYPE FILE
    FILES "${work}/penumbrix-add-shadow.desktop")
file(INSTALL DESTINATION "${data}/nemo/actions" TYPE FILE
    FILES "${work}/penumbrix-add-shadow.nemo_action")
file(REMOVE_RECURSE "${work}")
