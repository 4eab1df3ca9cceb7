/*
 * Reads the process's settings from an INF file into a ComConfig and, as a separate step, logs
 * those that are unusable. ReadConfig logs nothing itself; it returns whether the file was there,
 * and main passes that to ReportConfig once the window has been created. Neither step stops the
 * start: missing values stay in the configuration as empty text or 0.
 */
#include "comproc/ComSettings.h"

#include "comproc/ComLog.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/ProfileFile.h"

#include <QFileInfo>

namespace hxcom {

namespace {

// The value in the ANSI code page, cut to width bytes without splitting a character.
std::string AnsiValue(const QString& section, const QString& key, const QString& file, int width)
{
    // The cut comes after the conversion because the widths count bytes of the ANSI text, not
    // characters. With width 18, a value of 17 single-byte characters and a double-byte one is 19
    // bytes long and is cut to 17.
    const QByteArray bytes = kivo::ToAnsi(kivo::GetPrivateProfileString(section, key, QString(), file));
    const qsizetype n = kivo::AnsiCutLength(bytes.constData(), std::min<qsizetype>(bytes.size(), width));
    return std::string(bytes.constData(), static_cast<size_t>(n));
}

}  // namespace

QString ConfigFile(const QString& folder)
{
    return kivo::JoinPath(folder, QStringLiteral("HXSERVER.INF"));
}

bool ReadConfig(ComConfig& cfg, const QString& folder)
{
    const QString file = ConfigFile(folder);
    const QString main = QStringLiteral("MAIN");
    const QString server = QStringLiteral("SERVER");
    // Each field set here is overwritten even when its key is missing, so values cfg held before
    // do not survive.
    cfg.share_name = AnsiValue(main, QStringLiteral("SHARE_NAME"), file, kShareNameWidth);
    cfg.com_program = AnsiValue(main, QStringLiteral("COM_PROGRAM"), file, kComProgramWidth);
    cfg.main_program = AnsiValue(main, QStringLiteral("MAIN_PROGRAM"), file, kMainProgramWidth);
    cfg.server_ip = AnsiValue(server, QStringLiteral("SERVER_IP"), file, kServerIpWidth);
    cfg.server_port = kivo::GetPrivateProfileInt(server, QStringLiteral("SERVER_PORT"), 0, file);
    cfg.main_thread = kivo::GetPrivateProfileInt(server, QStringLiteral("MAIN_THREAD"), 0, file);
    cfg.wait_time = kivo::GetPrivateProfileInt(server, QStringLiteral("WAIT_TIME"), 0, file);
    cfg.lang_type = AnsiValue(server, QStringLiteral("LANG_TYPE"), file, kLangTypeWidth);
    // This speaks of the file alone: one without a single known key still gives true.
    return QFileInfo(file).isFile();
}

int ReportConfig(const ComConfig& cfg, bool fileFound, const QString& file)
{
    int lines = 0;
    if (!fileFound) {
        WriteLog("ReadConfig: Config File Not Found!! [%s]\n", file.toLocal8Bit().constData());
        ++lines;
    }
    // Address and port share one line, so the result is at most 4, which a missing file gives
    // because its settings are all empty or 0.
    if (cfg.server_ip.empty() || cfg.server_port <= 0) {
        WriteLog("ReadConfig: No Login Server Address!! SERVER_IP[%s] SERVER_PORT[%d]\n", cfg.server_ip.c_str(),
                 cfg.server_port);
        ++lines;
    }
    if (cfg.wait_time <= 0) {
        WriteLog("ReadConfig: No Wait Time!! WAIT_TIME[%d]\n", cfg.wait_time);
        ++lines;
    }
    if (cfg.main_thread <= 0) {
        WriteLog("ReadConfig: No Delivery Thread, nothing will be delivered!! MAIN_THREAD[%d]\n", cfg.main_thread);
        ++lines;
    }
    return lines;
}

}  // namespace hxcom
