#pragma once

#include "bus/boundsource.h"
#include "bus/kivoparam.h"
#include "controls/memorytextmouse.h"
#include "controls/pkcustomradiogroup.h"

#include <memory>
#include <optional>

// The radio group of a parameter field: each item has a value (a line of Values); the group
// selects the first item whose value the field holds and writes the value of the item the
// operator picks. SilentColor while the module does not answer, the selection kept.
//
// A Values line that is not an integer, or a missing one, belongs to no value: such an item is
// never selected by the module's value, and picking it writes nothing and puts the selection
// back where the module's value has it.
class TPKRadioGroup : public TMemoryTextMouse<TPKCustomRadioGroup>
{
    PAGE_CLASS

public:
    TPKRadioGroup();
    ~TPKRadioGroup() override;

    TRadioParam &source() const { return m_bound.source(); }
    TDataLink &link() { return m_bound.link(); }

    TStrings *Values() const { return m_values.get(); }
    TColor SilentColor() const { return m_silentColor; }
    void SetSilentColor(TColor color) { m_silentColor = color; }

    TColor NormalColor() const { return m_normalColor; }
    bool Updating() const { return m_updating; }
    // The value of item index, or nothing when its Values line is missing or no integer.
    std::optional<qint32> itemValue(qint32 index) const;

    void Loaded() override;
    // The link's OnChange: the address into the hint, the silent colour, or the item of the
    // module's value selected.
    void Display();
    // A pick and the link's OnUpdate: the value of the selected item into the parameter's field.
    // Throws Exception("Value above max value" / "Value below min value") for an item value the
    // field cannot hold; nothing is written and the selection goes back to the module's value.
    void Write();
    // Writes, then runs the page's OnClick; a refusal is shown as an error message.
    void Click() override;

protected:
    TKivoParam &memoryTextSource() const override { return source(); }

private:
    void selectSourceValue();

    TBoundSource<TRadioParam> m_bound{this};
    std::unique_ptr<TStrings> m_values;
    TColor m_silentColor = clBtnFace;
    TColor m_normalColor = clWindow;
    bool m_updating = true;
};
