#include "toolkittestutil.h"

#include "app/pageloader.h"
#include "page/streamformat.h"
#include "page/textform.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

LoadedPage loadTextPage(const QByteArray &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.dff"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(PageFile::serialize(TextForm::fromText(text)));
    file.close();
    LoadedPage page;
    page.form = readPageForm(path, [&page](const QString &message, bool &handled) {
        page.messages.append(message);
        handled = true;
    });
    return page;
}

QByteArray fixtureText(const char *name)
{
    QFile file(QStringLiteral(PANO_PAGES_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

LoadedPage loadFixture(const char *name)
{
    return loadTextPage(fixtureText(name));
}

QByteArray pageWith(const QByteArray &controls)
{
    return "object KIVOForm1: TKIVOForm\r\n"
           "  Left = 0\r\n"
           "  Top = 0\r\n"
           "  Width = 320\r\n"
           "  Height = 240\r\n"
           "  Color = clBtnFace\r\n"
           "  Font.Charset = DEFAULT_CHARSET\r\n"
           "  Font.Color = clWindowText\r\n"
           "  Font.Height = -11\r\n"
           "  Font.Name = 'MS Sans Serif'\r\n"
           "  Font.Style = []\r\n"
           "  TextHeight = 13\r\n" +
           controls + "end\r\n";
}

QImage renderForm(TKIVOForm &form)
{
    form.show();
    QApplication::processEvents();
    return form.grab().toImage();
}

QImage borderedImage(int width, int height, QRgb inside, QRgb border)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(border);
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x)
            image.setPixel(x, y, inside);
    }
    return image;
}
