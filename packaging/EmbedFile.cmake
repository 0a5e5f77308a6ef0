# Writes a C++ source holding the bytes of INPUT as `const unsigned char NAME[]` and its size:
#   cmake -DINPUT=icon.png -DOUTPUT=Icon.cpp -DNAME=kWindowIconPng -P EmbedFile.cmake
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " bytes
       "${bytes}")
file(WRITE "${OUTPUT}.new"
     "// Made at build time from ${INPUT}; do not edit.\n#include <cstddef>\n\n"
     "extern const unsigned char ${NAME}[] = {\n  ${bytes}\n};\n"
     "extern const std::size_t ${NAME}Size = ${size};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
