/*
 * Builds the window's controls at fixed positions in twips and connects their signals to the form
 * controller, which does the work and reaches back through the getters, setters and repaint calls
 * here. The controls are made in the initializer list, so they exist before the controller is
 * constructed and before its Load runs. Frame values are twips towards the controller and pixels
 * towards Qt: the setters go through restoredFrame_, while the getters read the real frame. An
 * event filter on the application notes hidden windows for RepaintNow.
 */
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
#include <stdexcept>

#include "form/form_layout.h"
#include "form/window_texts.h"
#include "run/run_texts.h"
#include "window/clickable_label.h"
#include "window/greyable_check_box.h"
#include "window/path_field.h"
#include "window/twips.h"
#include "window/window_icon.h"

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

// Makes the control a child of the window, which thereby owns and deletes it; callers keep plain
// pointers. All four measures are given in twips and converted to pixels one by one.
template <typename Control>
Control* Place(QWidget& window, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(&window);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                       TwipsToPixels(height));
  return control;
}

template <typename Control>
Control* PlaceWithText(QWidget& window, const char* name, const char16_t* text, int left, int top,
                       int width, int height) {
  auto* control = Place<Control>(window, name, left, top, width, height);
  control->setText(QString::fromUtf16(text));
  return control;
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
QFrame* PlaceFigure(QWidget& window, const char* name, QFrame::Shape shape,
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
QFrame* PlaceLine(QWidget& window, const char* name, int left, int right, int y) {
  // The extra pixel's worth of twips covers the right end point. From 120 to 5640 the difference
  // is 5520, and a line of just that width would stop one pixel short.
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

// Static, so it cannot touch ui_, which is still being initialised while this runs. The numbers
// are left, top, width and height in twips. The order of creation is also the stacking order, with
// later controls above earlier ones where they overlap.
Form1::Controls Form1::BuildControls(QWidget& window) {
  Controls ui;
  ui.Commandopen = PlaceWithText<QPushButton>(
      window, "Commandopen", window_texts::kCommandopenCaption, 240, 360, 1575, 615);
  ui.Commandopen->setToolTip(QString::fromUtf16(window_texts::kCommandopenTip));
  ui.Cmd_henshu = PlaceWithText<QPushButton>(window, "Cmd_henshu", window_texts::kCmdHenshuCaption,
                                             2040, 360, 1575, 615);
  ui.CommandStop = PlaceWithText<QPushButton>(
      window, "CommandStop", window_texts::kCommandStopCaption, 3840, 360, 1095, 615);
  ui.CommandStop->setToolTip(QString::fromUtf16(window_texts::kCommandStopTip));
  ui.Label8 =
      PlaceWithText<QLabel>(window, "Label8", window_texts::kLabel8Caption, 240, 1200, 975, 255);
  ui.TextFile = PlaceWithText<PathField>(window, "TextFile", run_texts::kUnchosenWorkbookPath, 1200,
                                         1200, 4215, 270);
  ui.TextFile->setToolTip(QString::fromUtf16(window_texts::kTextFileTip));
  ui.Line3 = PlaceLine(window, "Line3", 120, 5640, 1680);
  ui.Label7 =
      PlaceWithText<QLabel>(window, "Label7", window_texts::kLabel7Caption, 240, 1920, 1095, 255);
  ui.Combo1 = Place<QComboBox>(window, "Combo1", 1200, 1920, 1215, 300);
  ui.Combo1->setEditable(true);
  // Without this, pressing Enter in the box would add the typed text to the list.
  ui.Combo1->setInsertPolicy(QComboBox::NoInsert);
  // Typed text counts exactly as typed: no completion towards a list entry.
  ui.Combo1->setCompleter(nullptr);
  ui.Combo1->setEditText(QString::fromUtf16(run_texts::kExhibitIdKey));
  ui.Label_kugurisagaku = PlaceWithText<QLabel>(
      window, "Label_kugurisagaku", window_texts::kLabelKugurisagakuCaption, 3120, 1920, 1215, 255);
  ui.Text_kugurisagaku =
      PlaceWithText<QLineEdit>(window, "Text_kugurisagaku", u"0", 4320, 1920, 1095, 270);
  ui.Check1 = PlaceWithText<GreyableCheckBox>(window, "Check1", window_texts::kCheck1Caption, 240,
                                              2400, 2175, 255);
  ui.Label_kugurichi = PlaceWithText<QLabel>(
      window, "Label_kugurichi", window_texts::kLabelKugurichiCaption, 3480, 2400, 855, 255);
  ui.Text_kugurichi =
      PlaceWithText<QLineEdit>(window, "Text_kugurichi", u"0", 4320, 2400, 1095, 270);
  ui.Check2 = PlaceWithText<GreyableCheckBox>(window, "Check2", window_texts::kCheck2Caption, 240,
                                              2640, 2175, 375);
  ui.Line1 = PlaceLine(window, "Line1", 120, 5640, 3120);
  // Made before the fields it frames, so it lies beneath them.
  ui.Shape2 = PlaceFigure(window, "Shape2", QFrame::Box, QPalette::Shadow, 3360, 3360, 2175, 975);
  ui.Label2 =
      PlaceWithText<QLabel>(window, "Label2", window_texts::kLabel2Caption, 3480, 3480, 975, 375);
  ui.TextKaisi = PlaceWithText<QLineEdit>(window, "TextKaisi", u"2", 4200, 3480, 1215, 285);
  ui.TextKaisi->setAlignment(Qt::AlignRight);
  ui.Label3 =
      PlaceWithText<QLabel>(window, "Label3", window_texts::kLabel3Caption, 3480, 3960, 975, 375);
  ui.TextSaishu = PlaceWithText<QLineEdit>(window, "TextSaishu", u"21", 4200, 3960, 1215, 315);
  ui.TextSaishu->setAlignment(Qt::AlignRight);
  // Starts without text; SetText fills it for Text::kLabel1, and RepaintNow brings it to the
  // screen.
  ui.Label1 = Place<QLabel>(window, "Label1", 360, 4560, 2535, 375);
  ui.Line2 = PlaceLine(window, "Line2", 120, 5640, 4920);
  ui.Label6 = PlaceWithText<ClickableLabel>(window, "Label6", window_texts::kLabel6Caption, 4560,
                                            5040, 1095, 255);
  ui.Label6->setCursor(Qt::WhatsThisCursor);
  ui.Label6->setToolTip(QString::fromUtf16(kMakerHomePage));
  SetForeColour(*ui.Label6, kLinkBlue);

  // Captions stand at the top of their labels.
  for (QLabel* label : std::initializer_list<QLabel*>{ui.Label8, ui.Label7, ui.Label_kugurisagaku,
                                                      ui.Label_kugurichi, ui.Label2, ui.Label3,
                                                      ui.Label1, ui.Label6}) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

  TakeDropsOnlyOn(window, *ui.TextFile);
  for (QPushButton* command : {ui.Commandopen, ui.Cmd_henshu, ui.CommandStop})
    PressOnEnter(*command);

  // The order in which Tab walks the controls. It differs from the layout: Cmd_henshu stands
  // second in the command row but comes eighth here.
  QWidget* const focusOrder[] = {ui.Commandopen,    ui.CommandStop, ui.TextFile,
                                 ui.TextKaisi,      ui.TextSaishu,  ui.Combo1,
                                 ui.Check1,         ui.Cmd_henshu,  ui.Text_kugurisagaku,
                                 ui.Text_kugurichi, ui.Check2};
  for (size_t i = 1; i < std::size(focusOrder); ++i) {
    // Each call puts the second control directly after the first, so the pairs must be linked from
    // front to back; eleven controls take ten calls.
    QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);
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
