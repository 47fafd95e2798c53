// The installer's own texts (GBK, as the folder compiles its literals).
#pragma once

// The texts are GBK bytes. Code that needs UTF-8, such as record values and desktop entry names,
// converts them with sys::GbkToUtf8.
inline constexpr char kProductName[] = "霁岚炒股";
inline constexpr char kRunLinkDescription[] = "运行霁川炒股";
inline constexpr char kUninstallLinkDescription[] = "卸载霁岚炒股";
// SafeEntry accepts desktop entries named only after this file name or the uninstall one, plus the
// shortcut extension.
inline constexpr char kRunLinkFile[] = "霁岚炒股";
inline constexpr char kUninstallLinkFile[] = "卸载";
inline constexpr char kUpdaterProgram[] = "vqUpdate";
inline constexpr char kUninstallerProgram[] = "vq_Uninstall";
inline constexpr char kClientProgram[] = "vqClient";
inline constexpr char kReportVersion[] = "1.0";
inline constexpr char kDefaultDownloadSource[] = "vqpc012";
