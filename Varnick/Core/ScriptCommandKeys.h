#pragma once

#include <QString>

// The argument keys of the scripting command "drop files", as the applet's script and
// `Varnick --drop-files` fill them and the settings window reads them.
namespace ScriptCommandKey {
inline const QString filePathList = QStringLiteral("filePathList");
inline const QString toPrinter = QStringLiteral("toPrinter");
inline const QString printOption = QStringLiteral("printOption");
inline const QString profileName = QStringLiteral("profileName");
inline const QString isSameSettingForNext = QStringLiteral("isSameSettingForNext");
inline const QString isUseServerSetting = QStringLiteral("isUseServerSetting");
inline const QString isWriteToFile = QStringLiteral("isWriteToFile");
inline const QString isPrintWithoutDlg = QStringLiteral("isPrintWithoutDlg");
inline const QString isPassPrintOrderDlg = QStringLiteral("isPassPrintOrderDlg");
}
