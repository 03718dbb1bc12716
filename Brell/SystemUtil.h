#pragma once

#include <QString>

// Tests of the running system's version and process information, answered by SystemInfo (fixed,
// modern answers on this platform; tests install another SystemInfo).
//
// The system version code is 1000 + 10 x minor for 10.0 to 10.5 (10.4 is 1040) and
// 10000 + 10 x minor from 10.6 on (10.6 is 10060, 10.10 is 10100).

// The version code from the application-framework version number, rounded down.
int osVersionFromAppKitVersion();
bool isOSVer_After10_2();
bool isOSVer_After10_3();
bool isOSVer_After10_4();
bool isOSVer_After10_9();
bool isOSVer_After10_10();

// The system version in the classic hexadecimal form (10.6.0 is 0x1060); 0 when unknown.
int osVersionFromGestaltManager();
// True on systems before 10.6, the last that carried AppleTalk.
bool isSystemSupportedAppleTalk();
// True from 10.6 on: applets are saved as application bundles.
bool isDropletApplicationBundle();

// The creator signature of the running program ("????" when unknown) through the out argument;
// answers the process information's result, 0 (it cannot fail here).
int signatureOfThisApplication(QString &signature);
// The number of running programs with that creator signature through the out argument; answers
// 0, the whole process list having been walked.
int countProcess(const QString &signature, int &count);
