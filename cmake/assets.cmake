# Copies the project's artwork and the fonts from Debian's packages into bin/assets.
set(ORVANTA_ASSETS_OUT ${ORVANTA_OUTPUT_DIR}/assets)

set(ORVANTA_FONT_FILES
  /usr/share/fonts/opentype/inter/Inter-Regular.otf
  /usr/share/fonts/opentype/inter/Inter-Medium.otf
  /usr/share/fonts/opentype/inter/Inter-SemiBold.otf
  /usr/share/fonts/opentype/inter/Inter-Bold.otf
  /usr/share/fonts/opentype/inter/Inter-ExtraBold.otf
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansGurmukhi-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansGurmukhi-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
)

set(_asset_outputs)
foreach(font ${ORVANTA_FONT_FILES})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Font ${font} is missing: run scripts/install-deps")
  endif()
  get_filename_component(_name ${font} NAME)
  set(_out ${ORVANTA_ASSETS_OUT}/fonts/${_name})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${_out}
    DEPENDS ${font} VERBATIM)
  list(APPEND _asset_outputs ${_out})
endforeach()

file(GLOB ORVANTA_ARTWORK CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.png)
foreach(art ${ORVANTA_ARTWORK})
  get_filename_component(_name ${art} NAME)
  set(_out ${ORVANTA_ASSETS_OUT}/${_name})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${art} ${_out}
    DEPENDS ${art} VERBATIM)
  list(APPEND _asset_outputs ${_out})
endforeach()

add_custom_target(orvanta_assets ALL DEPENDS ${_asset_outputs})
