// Scales the logo to the hicolor icon theme's sizes: make_icons LOGO OUTDIR NAME SIZE...
// writes OUTDIR/hicolor/<size>x<size>/apps/NAME.png for each size.
#include <QDir>
#include <QImage>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Four arguments are the least, the program's name being the fifth entry. Wrong usage exits
    // with 2, later failures with 1.
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_icons LOGO OUTDIR NAME SIZE...\n");
        return 2;
    }
    const QImage logo(QString::fromLocal8Bit(argv[1]));
    // A null image covers both a missing file and one Qt cannot decode. The shape matters because
    // the scaling below ignores the aspect ratio.
    if (logo.isNull() || logo.width() != logo.height()) {
        std::fprintf(stderr, "make_icons: %s is not a square image\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    // Stops at the first size that fails; icons already written stay.
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        // The upper bound means the logo is never enlarged.
        if (!ok || size < 1 || size > logo.width()) {
            std::fprintf(stderr, "make_icons: size %s is not between 1 and the logo's %d\n", argv[i],
                         logo.width());
            return 1;
        }
        // Both places take the same number: 48 gives hicolor/48x48/apps.
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        const QString file = out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QImage icon = size == logo.width()
                                ? logo
                                : logo.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!out.mkpath(folder) || !icon.save(file, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
