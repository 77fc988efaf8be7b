/*
 * Wraps instrument records into a full page text ending with the KivoBus1 component, and converts
 * image pixels into page colours for comparing with colour constants.
 */
#include "gaugepage.h"

bool loadInstruments(LivePage &page, const QByteArray &instruments)
{
    return page.load("object KIVOForm1: TKIVOForm\n"
                     "  Left = 0\n"
                     "  Top = 0\n"
                     "  Width = 500\n"
                     "  Height = 300\n"
                     "  Color = clBtnFace\n"
                     "  ShowHint = True\n"
                     "  TextHeight = 13\n" +
                     instruments +
                     "  object KivoBus1: TKivoBus\n"
                     "    CommPort = COM1\n"
                     "  end\n"
                     "end\n") &&
           page.form<TKIVOForm>();
}

qint32 pageColorAt(const QImage &image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    // Red goes to the low byte: a pure blue pixel gives 0xFF0000.
    return qint32(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}
