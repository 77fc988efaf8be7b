#pragma once

#include "service/commsettings.h"
#include "service/modulesetup.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class TComponent;
class TKivoBus;
class TNumInp;

// "Kivo Bus": the communication settings of the running page's bus components, one tab each.
// Edited fields are marked and applied to the component when the operator switches tabs,
// searches or closes the dialog; ReInit applies every field and re-opens the port whether
// anything changed or not. From here the bus search is started.
class TKivoBusForm : public QDialog
{
public:
    // busList: the page's bus components (others in the list are passed over).
    explicit TKivoBusForm(const QList<TComponent *> &busList, QWidget *parent = nullptr);
    ~TKivoBusForm() override;

    QTabBar *TabSet1;
    QComboBox *CommPort;
    QComboBox *BaudRate;
    QComboBox *CommFormat;
    TNumInp *Repeats;
    TNumInp *TimeOut;
    QCheckBox *MainAddress;
    TNumInp *MainGroupAddress;
    TNumInp *MainStationAddress;
    QCheckBox *MainMemoryType;
    QRadioButton *RAMMem;
    QRadioButton *EEpromMem;
    QGroupBox *ComMode;
    QRadioButton *DirectMode;
    QRadioButton *ModemMode;
    QRadioButton *NetMode;
    QStackedWidget *ComModeNote;
    QLineEdit *InitString;
    QLineEdit *DialString;
    QLabel *Connected;
    QLineEdit *ServerAddress;
    TNumInp *PortNumber;
    TNumInp *NetTimeOut;
    QPushButton *ReInitBtn;
    QPushButton *SearchBtn;
    QPushButton *CloseBtn;
    QPushButton *HelpBtn;
    QLabel *GroupLabel;
    QLabel *StationLabel;
    // On the form but not shown in this program.
    QPlainTextEdit *Memo1;
    QCheckBox *UseLocalSettings;

    // The bus component of the current tab (nullptr when there is none).
    TKivoBus *currentBus() const;
    const CommFieldMarks &marks() const { return m_marks; }

    void TabSet1Change(int index);
    void ReInitBtnClick();
    void SearchBtnClick();
    void CloseBtnClick();

    // Runs the search window with the settings; the module chosen there by double-click (group,
    // station), if any. The default opens TSearchForm modally.
    std::function<std::optional<std::pair<int, int>>(const SearchSettings &)> searchWindow;

protected:
    // Escape and the window's close box apply the pending changes too.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void connectMarks();
    void setHints();
    void loadValues();
    // Applies the pending changes of the current tab; false when a number field holds an entry
    // that is refused (the operator has been told, the dialog stays).
    bool applyPending();
    bool settingsFromFields(CommSettings &settings);
    void mark(CommField field);
    void refreshLabels();
    void refreshConnected();
    void showModeNote();
    void stepTab(int step);
    TComModeType comModeOfFields() const;

    QList<TKivoBus *> m_buses;
    int m_current = -1;
    CommFieldMarks m_marks;
    TComModeType m_rememberedMode = TComModeType::Direct;
    bool m_switching = false;
};

// Opens the communication settings dialog modally for the page's bus components.
void showKivoBusForm(QWidget *owner, const QList<TComponent *> &busList);
