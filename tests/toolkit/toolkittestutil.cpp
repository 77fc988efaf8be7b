/*
 * Helpers that turn page text into a loaded form and render it. The text is parsed, written out in
 * the page file format and parsed back before a TReader builds the components, and each reader
 * error is collected rather than raised. pageWith wraps controls in a fixed root form.
 */
#include "toolkittestutil.h"

#include "page/reader.h"
#include "page/streamformat.h"
#include "page/textform.h"

#include <QApplication>
#include <QFile>

LoadedPage loadTextPage(const QByteArray &text)
{
    LoadedPage page;
    TReader reader;
    // Marks each error as handled; the error tests rely on the rest of the page still loading
    // afterwards.
    reader.setErrorHook([&page](const QString &message, bool &handled) {
        page.messages.append(message);
        handled = true;
    });
    std::unique_ptr<TComponent> root =
        reader.readRoot(PageFile::parse(PageFile::serialize(TextForm::fromText(text))));
    // The root is kept only when it is a TTestPageForm; otherwise root deletes it and page.form
    // stays null.
    if (auto *form = dynamic_cast<TTestPageForm *>(root.get())) {
        root.release();
        page.form.reset(form);
    }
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

QImage renderForm(TCustomForm &form)
{
    form.show();
    // Lets the shown form lay out and paint before it is grabbed.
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
