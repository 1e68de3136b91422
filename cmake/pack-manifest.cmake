# cmake -DIN=manifest -DOUT=packed -P pack-manifest.cmake
# Writes the manifest without the white space between its elements. Manifests have no
# mixed content, so the space between a closing and an opening bracket carries nothing.
file(READ ${IN} text)
string(REGEX REPLACE ">[ \t\r\n]+<" "><" text "${text}")
string(STRIP "${text}" text)
file(WRITE ${OUT} "${text}")
