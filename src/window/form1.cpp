#include "window/form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <array>
#include <iterator>
#include <stdexcept>

#include "form/form_design.h"
#include "form/form_layout.h"
#include "form/window_texts.h"
#include "icon/window_icon.h"
#include "run/run_texts.h"
#include "window/clickable_label.h"
#include "window/greyable_check_box.h"
#include "window/path_field.h"
#include "window/twips.h"

namespace kobalist {
namespace {

using form_layout::kCommandRowBottom;
using form_layout::kCommandRowRight;
using form_layout::kInitialLeft;
using form_layout::kInitialTop;
constexpr int kInitialClientWidth = form_layout::kClientWidth;
constexpr int kInitialClientHeight = form_layout::kClientHeight;

const QColor kLinkBlue(0, 0, 255);
const QColor kLinkBusyOrange(255, 128, 0);

template <typename Control>
Control* Place(QWidget& window, const char16_t* name, int left, int top, int width, int height) {
  auto* control = new Control(&window);
  control->setObjectName(QString::fromUtf16(name));
  control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                       TwipsToPixels(height));
  return control;
}

template <typename Control>
Control* Place(QWidget& window, const form_design::ControlDesign& design) {
  return Place<Control>(window, design.name, design.box.left, design.box.top, design.box.width,
                        design.box.height);
}

// WindowText is the role a label draws its text with and a plain frame its lines, so this serves
// both Label6 and the figures. The palette is copied, changed and set back because a widget hands
// out its palette read-only.
void SetForeColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  widget.setPalette(palette);
}

// Lines and the rectangle are drawn in a system colour and take no input.
QFrame* PlaceFigure(QWidget& window, const char16_t* name, QFrame::Shape shape,
                    QPalette::ColorRole role, int left, int top, int width, int height) {
  auto* figure = Place<QFrame>(window, name, left, top, width, height);
  figure->setFrameShape(shape);
  figure->setFrameShadow(QFrame::Plain);
  figure->setLineWidth(1);
  figure->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetForeColour(*figure, window.palette().color(role));
  return figure;
}

// A horizontal line from (left, y) to (right, y), both ends drawn, one pixel thick.
QFrame* PlaceLine(QWidget& window, const char16_t* name, int left, int right, int y) {
  return PlaceFigure(window, name, QFrame::HLine, QPalette::Dark, left, y,
                     right - left + kTwipsPerPixel, kTwipsPerPixel);
}

// Text fields take dropped text by default; the path field alone has a drop of its own.
void TakeDropsOnlyOn(QWidget& window, QWidget& dropTarget) {
  // The search is recursive, so it also reaches the line edit inside the editable Combo1. It finds
  // only controls that already exist, so it must run after the last one is placed.
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (control != &dropTarget) control->setAcceptDrops(false);
  }
}

// The design's system font was a proportional Japanese Gothic of 12 pixels (9 points at
// 96 dots per inch) whose line fits the 18-pixel fields and whose captions fit their labels;
// a CJK font picked by the locale is taller and wider. IPA P Gothic has those metrics.
void UseTheDesignFont(QWidget& window) {
  QFont font(QStringLiteral("IPAPGothic"));
  // Set in pixels because a size in points would change with the screen's dots per inch, while the
  // labels keep the pixel sizes they were given.
  font.setPixelSize(12);
  window.setFont(font);
}

// The local files of a drop, in the order dropped; addresses and text are no files.
std::vector<std::u16string> LocalFiles(const QMimeData& data) {
  std::vector<std::u16string> paths;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdU16String());
  }
  return paths;
}

// As on the desktop the window was designed for, Enter and keypad Enter press the focused
// command button; Qt does that only for buttons in dialogs unless told.
void PressOnEnter(QPushButton& command) { command.setAutoDefault(true); }

template <typename Control>
Control* PlaceWithText(QWidget& window, const form_design::ControlDesign& design) {
  auto* control = Place<Control>(window, design);
  control->setText(QString::fromUtf16(design.caption));
  return control;
}

// Captions stand at the top of their labels.
template <typename Control>
Control* PlaceLabel(QWidget& window, const form_design::ControlDesign& design) {
  auto* label = PlaceWithText<Control>(window, design);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QWidget* PlaceOfKind(QWidget& window, const form_design::ControlDesign& design) {
  using form_design::ControlKind;
  switch (design.kind) {
    case ControlKind::kCommand: {
      auto* command = PlaceWithText<QPushButton>(window, design);
      PressOnEnter(*command);
      return command;
    }
    case ControlKind::kLabel:
      return PlaceLabel<QLabel>(window, design);
    case ControlKind::kLink: {
      auto* link = PlaceLabel<ClickableLabel>(window, design);
      link->setCursor(Qt::WhatsThisCursor);
      SetForeColour(*link, kLinkBlue);
      return link;
    }
    case ControlKind::kPathField:
      return PlaceWithText<PathField>(window, design);
    case ControlKind::kField:
      return PlaceWithText<QLineEdit>(window, design);
    case ControlKind::kNumberField: {
      auto* field = PlaceWithText<QLineEdit>(window, design);
      field->setAlignment(Qt::AlignRight);
      return field;
    }
    case ControlKind::kCombo: {
      auto* combo = Place<QComboBox>(window, design);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      // Typed text counts exactly as typed: no completion towards a list entry.
      combo->setCompleter(nullptr);
      combo->setEditText(QString::fromUtf16(design.caption));
      return combo;
    }
    case ControlKind::kCheck:
      return PlaceWithText<GreyableCheckBox>(window, design);
  }
  throw std::logic_error("a control of the design has no kind");
}

QWidget* PlaceControl(QWidget& window, const form_design::ControlDesign& design) {
  QWidget* control = PlaceOfKind(window, design);
  if (design.tooltip != nullptr) control->setToolTip(QString::fromUtf16(design.tooltip));
  return control;
}

}  // namespace

// Members are initialised in the order the class declares them: restoredFrame_, ui_, then
// controller_, which is handed this window as its view and so must come after the controls. The
// minimum size reaches to the right and bottom ends of the command row, so that a restored size
// cannot cut the commands off.
Form1::Form1(RunPlatform& runPlatform, RunRecorder& runRecorder, WindowPlatform& windowPlatform,
             UserPrompt& prompt, FileChooser& chooser, std::u16string settingsPath,
             std::u16string sellerSiteBase, QWidget* parent)
    : QWidget(parent, Qt::Window),
      chooser_(chooser),
      restoredFrame_(*this,
                     QSize(TwipsToPixels(kCommandRowRight), TwipsToPixels(kCommandRowBottom))),
      ui_(BuildControls(*this)),
      controller_(*this, runPlatform, runRecorder, windowPlatform, prompt, std::move(settingsPath),
                  std::move(sellerSiteBase)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf16(window_texts::kTitle));
  setWindowIcon(QIcon(QPixmap::fromImage(DrawWindowIcon())));
  UseTheDesignFont(*this);
  // Must come before Load: restoredFrame_ takes the geometry it finds at its first use as the
  // design place and size.
  setGeometry(TwipsToPixels(kInitialLeft), TwipsToPixels(kInitialTop),
              TwipsToPixels(kInitialClientWidth), TwipsToPixels(kInitialClientHeight));
  ConnectEvents();
  // Installed on the application because the dialogs to be noticed are objects of their own, whose
  // events would not pass through this window.
  QCoreApplication::instance()->installEventFilter(this);
  // The platform window exists from here on, so its frame margins are known wherever the
  // window system tells them before the window is shown.
  winId();
  // Needs everything above in place: the controls, the design geometry and the platform window
  // with its frame margins.
  controller_.Load();
  ui_.Commandopen->setFocus();
}

Form1::~Form1() = default;

Form1::Controls Form1::BuildControls(QWidget& window) {
  using form_design::ControlKind;
  std::array<QWidget*, std::size(form_design::kControls)> made{};
  const auto make = [&](const form_design::ControlDesign& design) {
    made[design.id] = PlaceControl(window, design);
  };
  // Later siblings lie on top in Qt: the labels first, then the lines and the rectangle,
  // then the controls that take the focus, each group from the table's end, so that the
  // stacking is the table's.
  for (auto design = std::rbegin(form_design::kControls);
       design != std::rend(form_design::kControls); ++design) {
    if (!form_design::TakesFocus(*design)) make(*design);
  }
  Controls ui;
  QFrame* lines[std::size(form_design::kLines)];
  for (size_t i = 0; i < std::size(form_design::kLines); ++i) {
    const form_design::LineDesign& line = form_design::kLines[i];
    lines[i] = PlaceLine(window, line.name, line.left, line.right, line.y);
  }
  ui.Line3 = lines[0];
  ui.Line1 = lines[1];
  ui.Line2 = lines[2];
  const form_layout::Box shape = form_design::kShape2;
  ui.Shape2 = PlaceFigure(window, u"Shape2", QFrame::Box, QPalette::Shadow, shape.left, shape.top,
                          shape.width, shape.height);
  for (auto design = std::rbegin(form_design::kControls);
       design != std::rend(form_design::kControls); ++design) {
    if (form_design::TakesFocus(*design)) make(*design);
  }

  const auto as = [&made]<typename Control>(form_design::ControlId id, Control*& typed) {
    typed = dynamic_cast<Control*>(made[id]);
    if (typed == nullptr) throw std::logic_error("a control of the design has another kind");
  };
  using namespace form_design;
  as(kCommandopen, ui.Commandopen);
  as(kCmdHenshu, ui.Cmd_henshu);
  as(kCommandStop, ui.CommandStop);
  as(kLabel8, ui.Label8);
  as(kTextFile, ui.TextFile);
  as(kLabel7, ui.Label7);
  as(kCombo1, ui.Combo1);
  as(kLabelKugurisagaku, ui.Label_kugurisagaku);
  as(kTextKugurisagaku, ui.Text_kugurisagaku);
  as(kCheck1, ui.Check1);
  as(kLabelKugurichi, ui.Label_kugurichi);
  as(kTextKugurichi, ui.Text_kugurichi);
  as(kCheck2, ui.Check2);
  as(kLabel2, ui.Label2);
  as(kTextKaisi, ui.TextKaisi);
  as(kLabel3, ui.Label3);
  as(kTextSaishu, ui.TextSaishu);
  as(kLabel1, ui.Label1);
  as(kLabel6, ui.Label6);

  TakeDropsOnlyOn(window, *ui.TextFile);
  QWidget* previous = nullptr;
  for (const form_design::ControlDesign& design : form_design::kControls) {
    if (!form_design::TakesFocus(design)) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, made[design.id]);
    previous = made[design.id];
  }
  return ui;
}

// Sender and window live in the same thread, so these handlers run as direct calls inside the
// signal. The window is the context object, which ends the connections when it is destroyed.
void Form1::ConnectEvents() {
  connect(ui_.Cmd_henshu, &QPushButton::clicked, this, [this] { controller_.StartRun(); });
  connect(ui_.CommandStop, &QPushButton::clicked, this, [this] { controller_.StopRun(); });
  connect(ui_.Commandopen, &QPushButton::clicked, this, [this] { controller_.ChooseWorkbook(); });
  // The signal carries a reference to data that belongs to the drag, so the paths are copied out
  // here, before the controller gets them.
  connect(ui_.TextFile, &PathField::dropped, this,
          [this](const QMimeData& data) { controller_.TakeDroppedFiles(LocalFiles(data)); });
  connect(ui_.Label6, &ClickableLabel::clicked, this, [this] { controller_.OpenMakerLink(); });
}

void Form1::FillKeyList(const std::vector<std::u16string>& items) {
  // Filling the list must not replace the text the settings gave the box.
  const QString restoredText = ui_.Combo1->currentText();
  // Adding the first entry to an empty box makes that entry current, which overwrites the edit
  // text; this is why it is saved before and put back after.
  for (const std::u16string& item : items) ui_.Combo1->addItem(QString::fromStdU16String(item));
  ui_.Combo1->setEditText(restoredText);
}

// The controller goes first, while the controls and the frame can still be read. The event is
// accepted afterwards in any case, as Close returns no answer that could hold the window open.
void Form1::closeEvent(QCloseEvent* event) {
  controller_.Close();
  event->accept();
}

void Form1::ShowLinkBusy(bool busy) {
  SetForeColour(*ui_.Label6, busy ? kLinkBusyOrange : kLinkBlue);
  // Paints at once; update() would only queue the painting, and the new colour would not show
  // until the event loop ran again.
  ui_.Label6->repaint();
}

std::u16string Form1::ChooseOpenFile(const std::vector<std::u16string>& filters) {
  QStringList offered;
  for (const std::u16string& filter : filters) offered << QString::fromStdU16String(filter);
  return chooser_.ChooseOpenFile(offered).toStdU16String();
}

// A dialog closed just before (the Open dialog) would otherwise stay on the screen while
// the thread is held. Without one, the status label is all that changed; painting the whole
// window again cost a millisecond at every row.
void Form1::RepaintNow() {
  if (!wholeRepaintOwed_) {
    ui_.Label1->repaint();
    return;
  }
  // Cleared before painting, so that a window hidden in the meantime would still be owed its own
  // repaint at the next call.
  wholeRepaintOwed_ = false;
  repaint();
}

// The filter gets the events of every object in this thread, so isWidgetType must be checked
// before the cast, and isWindow leaves out child controls that are merely hidden. Tooltips and
// drop-down lists are windows too, so they also cause one whole repaint. The event is only noted
// here and then passed on.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    wholeRepaintOwed_ = true;
  }
  return QWidget::eventFilter(watched, event);
}

// Lets waiting input through while the caller holds the thread, such as a click on CommandStop.
// The handlers from ConnectEvents and closeEvent can therefore run inside this call, and callers
// must expect the controller's state to have changed when it returns.
void Form1::ProcessPendingEvents() { QCoreApplication::processEvents(); }

// The four getters read the frame as it stands now, title bar and borders included, and not the
// values last given to the setters, which may not have been applied.
float Form1::Left() const { return PixelsToTwips(frameGeometry().x()); }
float Form1::Top() const { return PixelsToTwips(frameGeometry().y()); }
float Form1::Width() const { return PixelsToTwips(frameGeometry().width()); }
float Form1::Height() const { return PixelsToTwips(frameGeometry().height()); }

// The setters take outer-frame values just as the getters give them, so what was read at close can
// be handed back at the next start. Each call places the window anew.
void Form1::SetLeft(float twips) { restoredFrame_.SetLeft(TwipsToPixels(twips)); }
void Form1::SetTop(float twips) { restoredFrame_.SetTop(TwipsToPixels(twips)); }

void Form1::SetWidth(float twips) { restoredFrame_.SetWidth(TwipsToPixels(twips)); }
void Form1::SetHeight(float twips) { restoredFrame_.SetHeight(TwipsToPixels(twips)); }

// GetText and SetText deal with kCombo1 and kLabel1 before they call this, so those two reach the
// throw only through a wrong call. They are listed, with no default case, so that a compiler can
// warn when a new Text value is not handled.
QLineEdit* Form1::TextField(Text which) const {
  switch (which) {
    case Text::kKaisi:
      return ui_.TextKaisi;
    case Text::kSaishu:
      return ui_.TextSaishu;
    case Text::kExeFile:
      return ui_.TextFile;
    case Text::kKugurisagaku:
      return ui_.Text_kugurisagaku;
    case Text::kKugurichi:
      return ui_.Text_kugurichi;
    case Text::kCombo1:
    case Text::kLabel1:
      break;
  }
  throw std::invalid_argument("settings text without a text field");
}

std::u16string Form1::GetText(Text which) const {
  if (which == Text::kCombo1) return ui_.Combo1->currentText().toStdU16String();
  if (which == Text::kLabel1) return ui_.Label1->text().toStdU16String();
  return TextField(which)->text().toStdU16String();
}

void Form1::SetText(Text which, const std::u16string& text) {
  const QString value = QString::fromStdU16String(text);
  // Changes the edit field only; the text need not be one of the list entries. Returning the void
  // call ends the function for this case.
  if (which == Text::kCombo1) return ui_.Combo1->setEditText(value);
  if (which == Text::kLabel1) return ui_.Label1->setText(value);
  TextField(which)->setText(value);
}

namespace {

// Qt numbers its own states differently: partially checked is 1 and checked is 2. A plain cast
// would therefore swap ticked and greyed, so each state is mapped by name.
int16_t CheckValue(const QCheckBox& box) {
  switch (box.checkState()) {
    case Qt::Unchecked:
      return 0;
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
  }
  throw std::logic_error("check box in an unknown state");
}

}  // namespace

int16_t Form1::Check1() const { return CheckValue(*ui_.Check1); }
int16_t Form1::Check2State() const { return CheckValue(*ui_.Check2); }

// The inverse of CheckValue: a greyed box reads as 2, and 2 greys it again. Any other number, such
// as 3 or -1, leaves the box unchanged and throws.
void Form1::SetCheck1(int16_t state) {
  switch (state) {
    case 0:
      return ui_.Check1->setCheckState(Qt::Unchecked);
    case 1:
      return ui_.Check1->setCheckState(Qt::Checked);
    case 2:
      return ui_.Check1->setCheckState(Qt::PartiallyChecked);
  }
  throw std::out_of_range("check box state other than 0, 1 or 2");
}

}  // namespace kobalist
