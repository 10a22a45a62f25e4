// Draws every picture of the front panel's skin into a directory, as <id>.png and at twice the
// size as <id>@2x.png, and the application icon as icon.png, and writes skin.qrc listing them
// under the prefix /skin. Run at build time.
//
// zep-skingen OUTDIR

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>

#include "Art.h"

namespace {

// A build machine has no session directory; that notice is noise in the build log.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (msg.contains("XDG_RUNTIME_DIR")) return;
    std::fprintf(stderr, "%s\n", qPrintable(msg));
    if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing is shown: the offscreen platform gives fonts without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    const QString outDir = args.size() == 2 && !args[1].startsWith("--") ? args[1] : QString();
    if (outDir.isEmpty()) {
        std::fprintf(stderr, "usage: zep-skingen OUTDIR\n");
        return 2;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "zep-skingen: cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    // The panel's own pixels as <id>.png, and for screens of twice the density every picture
    // drawn again at twice the size as <id>@2x.png.
    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/skin\">\n";
    for (const int scale : {1, 2}) {
        const zep::skinart::PictureMap skin = zep::skinart::drawSkin(scale);
        const QString suffix = scale == 1 ? QString(".png") : QString("@%1x.png").arg(scale);
        for (const zep::SkinPicture& pic : zep::SkinTable::pictures()) {
            const auto it = skin.find(pic.id);
            if (it == skin.end() || it->second.width() != pic.width * scale ||
                it->second.height() != pic.height * scale) {
                std::fprintf(stderr, "zep-skingen: no picture of %dx%d for id %d at scale %d\n",
                             pic.width * scale, pic.height * scale, pic.id, scale);
                return 1;
            }
            const QString name = QString::number(pic.id) + suffix;
            if (!it->second.save(outDir + "/" + name, "PNG")) {
                std::fprintf(stderr, "zep-skingen: cannot write %s\n", qPrintable(name));
                return 1;
            }
            qrc += "  <file>" + name.toUtf8() + "</file>\n";
        }
    }
    // The application icon, for the window and the desktop.
    if (!zep::skinart::drawIcon(256).save(outDir + "/icon.png", "PNG")) {
        std::fprintf(stderr, "zep-skingen: cannot write icon.png\n");
        return 1;
    }
    qrc += "  <file>icon.png</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    QSaveFile file(outDir + "/skin.qrc");
    if (!file.open(QIODevice::WriteOnly) || file.write(qrc) != qrc.size() || !file.commit()) {
        std::fprintf(stderr, "zep-skingen: cannot write skin.qrc\n");
        return 1;
    }
    return 0;
}
