#pragma once

#include "bus/boundsource.h"
#include "bus/kivoparam.h"
#include "controls/memorytextmouse.h"
#include "toolkit/stdctrls.h"

// A check box that shows and switches one bit of a 16-bit parameter. Its caption and
// background follow the state: ActiveCaption/ActiveColor while checked, PassiveCaption/
// PassiveColor while not (an empty caption keeps the design caption; equal colours keep the
// normal one), SilentColor while the module does not answer. A click writes the bit into the
// parameter's word.
class TPKCheckbox : public TMemoryTextMouse<TCustomCheckBox>
{
    PAGE_CLASS

public:
    TPKCheckbox();
    ~TPKCheckbox() override;

    TKivoParam &source() const { return m_bound.source(); }
    TDataLink &link() { return m_bound.link(); }

    QString ParamMaskStr() const { return m_bound->GetParamMaskStr(); }
    // Throws Exception("Wrong ParamMaskStr") for a text that is not one bit in four upper-case
    // hexadecimal digits; the old mask stays.
    void SetParamMaskStr(const QString &text);
    TColor SilentColor() const { return m_silentColor; }
    void SetSilentColor(TColor color) { m_silentColor = color; }
    TColor ActiveColor() const { return m_activeColor; }
    void SetActiveColor(TColor color) { m_activeColor = color; }
    TColor PassiveColor() const { return m_passiveColor; }
    void SetPassiveColor(TColor color) { m_passiveColor = color; }
    QString ActiveCaption() const { return m_activeCaption; }
    void SetActiveCaption(const QString &caption) { m_activeCaption = caption; }
    QString PassiveCaption() const { return m_passiveCaption; }
    void SetPassiveCaption(const QString &caption) { m_passiveCaption = caption; }

    TColor NormalColor() const { return m_normalColor; }
    QString designCaption() const { return m_designCaption; }
    // The control itself is changing its checked state: the click that follows writes nothing.
    bool Updating() const { return m_updating; }

    // True for a mask text the check box accepts: after X and x count as 0, exactly four
    // characters 0-9 or A-F with exactly one bit set.
    static bool isSingleBitMask(const QString &text);

    void Loaded() override;
    // The link's OnChange: the address into the hint, or the module's bit into the box.
    void Display();
    // A click and the link's OnUpdate: the checked state into the parameter's bit.
    void Write();
    void Click() override;

protected:
    TKivoParam &memoryTextSource() const override { return source(); }

private:
    void applyState();

    TBoundSource<TKivoParam> m_bound{this};
    TColor m_silentColor = clBtnFace;
    TColor m_activeColor = clBtnFace;
    TColor m_passiveColor = clBtnFace;
    QString m_activeCaption;
    QString m_passiveCaption;
    TColor m_normalColor = clWindow;
    QString m_designCaption;
    bool m_updating = true;
};
