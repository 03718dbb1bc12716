#pragma once

#include "PlistValue.h"
#include "RLLocalizedString.h"

#include <QString>

#include <optional>

class Bundle;
class DestinationInfo;

// The launcher's view of a destination through the product table (ProductTable) of the
// principal bundle: which product it belongs to, and that product's caption and resource names.
// Each call reads the table anew. Main thread.
namespace TamselExtensionMethods {

// Sets the destination's iotType and iotSubType from its printer name (nbpObject).
void setupIotType(DestinationInfo &info, const Bundle &bundle = RLPrincipalBundle());
// The values of the destination's product entry; the empty string when there is none.
QString iotName(const DestinationInfo &info, const Bundle &bundle = RLPrincipalBundle());
QString convertTableFileName(const DestinationInfo &info, const Bundle &bundle = RLPrincipalBundle());
QString panesTreeFileName(const DestinationInfo &info, const Bundle &bundle = RLPrincipalBundle());
QString ppdFileName(const DestinationInfo &info, const Bundle &bundle = RLPrincipalBundle());

// The device type (subType false) or subtype (true) of the product whose code begins the text.
int _stringToIotType(const QString &text, bool subType, const Bundle &bundle = RLPrincipalBundle());
// The destination's product entry's value for the key (ProductTable::informationForKey).
QString _iotInfomationForKey(const DestinationInfo &info, const QString &key,
                             const Bundle &bundle = RLPrincipalBundle());
// The destination's product entry; nothing when the table or the entry is missing.
std::optional<PlistDictionary> _infomationsForIot(const DestinationInfo &info,
                                                  const Bundle &bundle = RLPrincipalBundle());

} // namespace TamselExtensionMethods
