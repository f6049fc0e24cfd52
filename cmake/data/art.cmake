# Toolbar bitmaps, icons and the file-name bar's skin from the drawings in Resources/icons, and the sounds.

set(drawings ${PROJECT_SOURCE_DIR}/Resources/icons)
set(render_art ${TOOLS_DIR}/render_art.py)

set(strips)
foreach(strip file edit table tool advance symbol define)
    list(APPEND strips toolbar_${strip}_16.bmp toolbar_${strip}_24.bmp)
endforeach()
tavolex_generate_resource(OUTPUTS ${strips}
    COMMAND python3 ${render_art} toolbars ${drawings}/toolbar.svg ${drawings}/toolbar_strips.ini .
    DEPENDS ${render_art} ${drawings}/toolbar.svg ${drawings}/toolbar_strips.ini)

foreach(icon tavolex close_tab lumbrook)
    tavolex_generate_resource(OUTPUTS ${icon}.ico
        COMMAND python3 ${render_art} icon ${drawings}/${icon}.svg ${icon}.ico
        DEPENDS ${render_art} ${drawings}/${icon}.svg)
endforeach()

set(skin fname1 fname2 fname3 left right up close)
list(TRANSFORM skin REPLACE ".+" "skin/\\0.bmp")
tavolex_generate(OUTPUTS ${skin}
    COMMAND python3 ${render_art} skin ${drawings}/skin.svg skin
    DEPENDS ${render_art} ${drawings}/skin.svg)

tavolex_generate(OUTPUTS ca.wav goin.wav down.wav
    COMMAND python3 ${TOOLS_DIR}/make_sounds.py .
    DEPENDS ${TOOLS_DIR}/make_sounds.py)
