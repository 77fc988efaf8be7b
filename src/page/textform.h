#pragma once

#include "core/exception.h"
#include "page/streamformat.h"

// The classic text form of page files:
//
//   object PKEdit1: TPKEdit [2]
//     Left = 10
//     Caption = 'Boiler'#13#10'temperature'
//     Items.Strings = (
//       'Off'
//       'On')
//     Font.Style = [fsBold]
//     Picture.Data = {
//       07544269746D6170...}
//     Columns = <
//       item
//         Width = 64
//       end>
//   end
//
// Text files are 8-bit (Latin-1); lines end with CR LF. Floats are written with as many digits
// as the 80-bit value needs, so that text -> binary gives back the same bytes.
namespace TextForm {

// A syntax error in a text page, with its line number.
class EParserError : public Exception
{
public:
    using Exception::Exception;
};

QByteArray toText(const ObjectRecord &root);
ObjectRecord fromText(const QByteArray &text);

// The text of one float value as written in the text form.
QByteArray formatFloat(const Extended80 &value);

} // namespace TextForm
