/*
 * Makes every toolkit class known to the class registry, one registerClass call per type, grouped
 * as standard, additional, common and older controls. The list also covers classes that are not
 * stand-alone controls: menu items, tab sheets, notebook pages, the image list and the container
 * marker. A class left out of this list cannot be named by the registry at all, so a new toolkit
 * class needs a line here as well as a header include above.
 */
#include "toolkit/registertoolkit.h"

#include "page/registry.h"
#include "toolkit/buttons.h"
#include "toolkit/comctrls.h"
#include "toolkit/container.h"
#include "toolkit/edits.h"
#include "toolkit/grids.h"
#include "toolkit/groupbox.h"
#include "toolkit/headers.h"
#include "toolkit/image.h"
#include "toolkit/imagelist.h"
#include "toolkit/label.h"
#include "toolkit/listview.h"
#include "toolkit/menus.h"
#include "toolkit/notebook.h"
#include "toolkit/outline.h"
#include "toolkit/pagecontrol.h"
#include "toolkit/panel.h"
#include "toolkit/scrollbox.h"
#include "toolkit/shapes.h"
#include "toolkit/statusbar.h"
#include "toolkit/stdctrls.h"
#include "toolkit/tabset.h"
#include "toolkit/treeview.h"

void registerToolkitClasses(ClassRegistry &registry)
{
    // Standard controls.
    registry.registerClass<TMainMenu>();
    registry.registerClass<TPopupMenu>();
    registry.registerClass<TLabel>();
    registry.registerClass<TEdit>();
    registry.registerClass<TMemo>();
    registry.registerClass<TButton>();
    registry.registerClass<TCheckBox>();
    registry.registerClass<TRadioButton>();
    registry.registerClass<TListBox>();
    registry.registerClass<TComboBox>();
    registry.registerClass<TScrollBar>();
    registry.registerClass<TGroupBox>();
    registry.registerClass<TRadioGroup>();
    registry.registerClass<TPanel>();
    // Additional controls.
    registry.registerClass<TBitBtn>();
    registry.registerClass<TSpeedButton>();
    registry.registerClass<TMaskEdit>();
    registry.registerClass<TStringGrid>();
    registry.registerClass<TDrawGrid>();
    registry.registerClass<TImage>();
    registry.registerClass<TShape>();
    registry.registerClass<TBevel>();
    registry.registerClass<TScrollBox>();
    // Common controls.
    registry.registerClass<TTabControl>();
    registry.registerClass<TPageControl>();
    registry.registerClass<TTreeView>();
    registry.registerClass<TListView>();
    registry.registerClass<TImageList>();
    registry.registerClass<THeaderControl>();
    registry.registerClass<TRichEdit>();
    registry.registerClass<TStatusBar>();
    registry.registerClass<TTrackBar>();
    registry.registerClass<TProgressBar>();
    registry.registerClass<TUpDown>();
    registry.registerClass<THotKey>();
    // Tab sheets are registered as a class of their own, separate from the page control that holds
    // them.
    registry.registerClass<TTabSheet>();
    // Older controls; the notebooks bring their page classes.
    registry.registerClass<TTabSet>();
    registry.registerClass<TOutline>();
    registry.registerClass<THeader>();
    registry.registerClass<TTabbedNotebook>();
    // Each notebook's page class is registered next to its notebook.
    registry.registerClass<TTabPage>();
    registry.registerClass<TNotebook>();
    registry.registerClass<TPage>();
    registry.registerClass<TMenuItem>();
    // The designer's marker for components without a window.
    registry.registerClass<TContainer>();
}
