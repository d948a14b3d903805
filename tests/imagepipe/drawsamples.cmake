# Draws the two images from which the reference streams are made, as plain-text PPM files.
# Their sides are no multiple of any MCU's.
set(width 131)
set(height 77)

# Noise is the worst case for the decoder's arithmetic, and takes the longest codes.
math(EXPR samples "${width} * ${height} * 3")
string(RANDOM LENGTH ${samples} ALPHABET 0123456789 RANDOM_SEED 1 noise)
string(REGEX REPLACE "(.)" "\\1\n" noise ${noise})
file(WRITE noise.ppm "P3\n${width} ${height}\n9\n${noise}")

# A picture has colour ramps, black strokes and blank paper.
set(picture "P3\n${width} ${height}\n255\n")
foreach(y RANGE 1 ${height})
  set(row "")
  foreach(x RANGE 1 ${width})
    math(EXPR stroke "(${x} + ${y} / 3) % 7")
    if(x LESS 64)
      math(EXPR red "${x} * 4")
      math(EXPR green "${y} * 3")
      math(EXPR blue "(${x} * ${y} / 8) % 256")
      string(APPEND row "${red} ${green} ${blue}\n")
    elseif(y LESS 40 AND stroke LESS 2)
      string(APPEND row "0 0 0\n")
    else()
      string(APPEND row "255 255 255\n")
    endif()
  endforeach()
  string(APPEND picture "${row}")
endforeach()
file(WRITE picture.ppm "${picture}")
