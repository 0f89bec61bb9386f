# cmake -DOUTPUT=<file.cpp> -DVERSION=<x.y.z> -P licence_notice.cmake
# Puts the licence notice together from the Debian packages' copyright files
# and writes it as a C++ source. Each entry: component | package | licence | source.
set(entries
    "Dear ImGui|libimgui-dev|MIT|https://github.com/ocornut/imgui"
    "stb (font rasteriser and rectangle packer used by Dear ImGui)|libstb0|MIT or public domain|https://github.com/nothings/stb"
    "GLFW|libglfw3|zlib/libpng|https://www.glfw.org"
    "libglvnd (OpenGL dispatch)|libopengl0|MIT-style|https://gitlab.freedesktop.org/glvnd/libglvnd"
    "GTK 3|libgtk-3-0|LGPL-2.1-or-later|https://www.gtk.org"
    "GLib|libglib2.0-0|LGPL-2.1-or-later|https://gitlab.gnome.org/GNOME/glib"
    "JSON for Modern C++ (nlohmann-json)|nlohmann-json3-dev|MIT|https://github.com/nlohmann/json"
    "nec2c (NEC-2 engine, run as a separate program)|nec2c|Public domain (Debian packaging GPL-2+)|https://www.qsl.net/5b4az/pkg/nec2/nec2c/"
    "DejaVu fonts|fonts-dejavu-core|Bitstream Vera / Arev fonts licence, public domain changes|https://dejavu-fonts.github.io"
    "GCC runtime libraries (libstdc++, libgcc)|libstdc++6|GPL-3.0-or-later with the GCC Runtime Library Exception|https://gcc.gnu.org"
    "GNU C Library|libc6|LGPL-2.1-or-later|https://www.gnu.org/software/libc/")
# The full texts the copyright files above refer to.
set(common_licences GPL-2 GPL-3 LGPL-2.1)

if(NOT OUTPUT OR NOT VERSION)
    message(FATAL_ERROR "licence_notice.cmake needs OUTPUT and VERSION")
endif()
find_program(DPKG_QUERY dpkg-query REQUIRED)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)

function(underline text character out)
    string(LENGTH "${text}" length)
    string(REPEAT "${character}" ${length} line)
    set(${out} "${line}" PARENT_SCOPE)
endfunction()

set(title "Third Party Licenses")
underline("${title}" "=" title_line)
set(notice "${title}\n${title_line}\n\n")
string(APPEND notice "Scope: what Orvex Antenna Editor ${VERSION} is built from, links or ships.\n")
string(APPEND notice "Target platform: Linux (${architecture}), Debian packages as named below.\n")

foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 package)
    list(GET fields 2 licence)
    list(GET fields 3 source)
    set(copyright "/usr/share/doc/${package}/copyright")
    execute_process(COMMAND "${DPKG_QUERY}" -W "-f=\${Version}" "${package}"
                    OUTPUT_VARIABLE version RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT EXISTS "${copyright}")
        message(FATAL_ERROR "The licence notice needs the Debian package ${package} and its ${copyright}: "
                            "run scripts/setup.")
    endif()
    file(READ "${copyright}" text)
    set(heading "${name} ${version}")
    underline("${heading}" "-" heading_line)
    string(APPEND notice "\n\n${heading}\n${heading_line}\nLicense: ${licence}\n"
                         "Source: ${source} (Debian package ${package})\n\n${text}")
endforeach()

foreach(licence IN LISTS common_licences)
    set(path "/usr/share/common-licenses/${licence}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "The licence notice needs ${path} (Debian package base-files).")
    endif()
    file(READ "${path}" text)
    set(heading "Full text: ${licence} (${path})")
    underline("${heading}" "-" heading_line)
    string(APPEND notice "\n\n${heading}\n${heading_line}\n\n${text}")
endforeach()

set(delimiter "orvex_notice")
string(FIND "${notice}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "The licence notice holds its own string delimiter")
endif()
file(WRITE "${OUTPUT}.tmp"
     "// Generated from the Debian copyright files when the editor is built.\n"
     "#include \"orvex/editor/frame/licence_notice.hpp\"\n\n"
     "namespace orvex::editor {\n\n"
     "std::string_view licence_notice() noexcept {\n"
     "    static constexpr char notice[] = R\"${delimiter}(${notice})${delimiter}\";\n"
     "    return {notice, sizeof notice - 1};\n}\n\n}  // namespace orvex::editor\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
