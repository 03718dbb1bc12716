# cmake -DSOURCE=<Varnick.app> -DDESTINATION=<.../VQ Tamsel for PRODUCT.app> -DPRODUCT=<PRODUCT>
#       [-DOVERLAY=<folder>] -P EmbedProduct.cmake
#
# Copies the built Varnick.app as one product's application, lays the product's own files over
# the copy when it has an overlay folder (laid out as the bundle: Contents/Info.plist,
# Contents/Resources/...), and gives the copy the bundle identifier of its own product
# (com.norvel.varnick.PRODUCT): each product's Varnick then keeps its own user defaults and its
# own command channel, so documents handed to one product never reach another product's running
# Varnick.
file(COPY ${SOURCE}/ DESTINATION ${DESTINATION})
if(OVERLAY AND IS_DIRECTORY ${OVERLAY})
  file(COPY ${OVERLAY}/ DESTINATION ${DESTINATION})
endif()
set(info ${DESTINATION}/Contents/Info.plist)
file(READ ${info} plist)
string(REGEX MATCH "<key>CFBundleIdentifier</key>[ \t\r\n]*<string>([^<]*)</string>" entry "${plist}")
if(NOT entry)
  message(FATAL_ERROR "${info} names no CFBundleIdentifier")
endif()
string(MAKE_C_IDENTIFIER "${PRODUCT}" suffix)
string(REPLACE "<string>${CMAKE_MATCH_1}</string>" "<string>${CMAKE_MATCH_1}.${suffix}</string>" replaced "${entry}")
string(REPLACE "${entry}" "${replaced}" plist "${plist}")
file(WRITE ${info} "${plist}")
