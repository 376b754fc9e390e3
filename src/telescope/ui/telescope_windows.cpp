/*
 * Builds the Qt windows and dialogs of the telescope: three tool windows (scope coordinates,
 * telescope control, center scope) that the controller fills and places, and the modal GENERAL,
 * MICROGUIDER, ALTALIGN, ALIGNTEL and INDI connect dialogs. Most controls take their numeric id as
 * object name and are kept by id in arrays or maps, and the windows' accessors take those same
 * ids. The two settings dialogs write into the Settings copy they are given only in accept, so a
 * cancel leaves the copy as it was. The INDI connect dialog owns an IndiMount while it connects
 * and polls it every 100 ms, going from server connection to the device list to device connection
 * before it closes with Accepted.
 */
#include "telescope/ui/telescope_windows.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/title_width.h"
#include "text/latin1.h"

namespace cv {

namespace {

// Controls are named by their numeric id, the key the accessors below and tests use.
QString Id(int id) { return QString::number(id); }

constexpr int kLineChars = 25;  // the windows' lines show at most 25 characters

// Texts longer than 25 bytes are cut to 25; Latin-1 has one byte per character, so this is 25
// characters.
QString CutLine(const std::string& text) { return ScopeText(text.substr(0, kLineChars)); }

// A status line: wraps instead of widening the window.
QLabel* StatusLabel(QWidget* parent, const QString& id) {
  auto* l = new QLabel(parent);
  l->setObjectName(id);
  l->setWordWrap(true);
  // At most 25 'M' widths wide, so a long driver message wraps onto more lines instead of widening
  // the window.
  l->setMaximumWidth(l->fontMetrics().horizontalAdvance(QString(kLineChars, 'M')));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Hidden until it gets a text.
  l->hide();
  return l;
}

// Driver texts are UTF-8.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The program's strings are Latin-1, one byte per character.
QString ScopeText(const std::string& latin1) { return QString::fromLatin1(latin1.data(), static_cast<int>(latin1.size())); }

ScopeCoordinatesWindow::ScopeCoordinatesWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("LX200_COORDINATES");
  setWindowTitle("Scope Coordinates");
  KeepCaptionReadable(*this);
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 2; ++i) {
    lines_[i] = new QLabel(this);
    lines_[i]->setObjectName(Id(i + 1));
    // Half of 25 'M' widths as a minimum, so the window does not jump in width as the coordinate
    // texts change.
    lines_[i]->setMinimumWidth(lines_[i]->fontMetrics().horizontalAdvance(QString(kLineChars, 'M')) / 2);
    layout->addWidget(lines_[i]);
  }
  for (int i = 0; i < 2; ++i) {
    status_[i] = StatusLabel(this, Id(i + 3));
    layout->addWidget(status_[i]);
  }
}

void ScopeCoordinatesWindow::SetStatus(const std::string& activity, const std::string& message) {
  const std::string texts[2] = {activity, message};
  for (int i = 0; i < 2; ++i) {
    const QString t = Utf8(texts[i]);
    // The text is set only when it differs; an empty text hides the label and the window shrinks,
    // which is why the controller passes a single space for an empty message.
    if (status_[i]->text() != t) status_[i]->setText(t);
    status_[i]->setVisible(!t.isEmpty());
  }
}

// Id 4 gives the second status label and any other id the first.
QString ScopeCoordinatesWindow::Status(int i) const { return status_[i == 4 ? 1 : 0]->text(); }

void ScopeCoordinatesWindow::SetLines(const std::string& line1, const std::string& line2) {
  lines_[0]->setText(CutLine(line1));
  lines_[1]->setText(CutLine(line2));
}

// Id 2 gives the second line and any other id the first.
QString ScopeCoordinatesWindow::Line(int i) const { return lines_[i == 2 ? 1 : 0]->text(); }

TelescopeControlWindow::TelescopeControlWindow(QWidget* parent, std::function<void(int, bool)> button, bool indi)
    : QDialog(parent, Qt::Tool), button_(std::move(button)) {
  setObjectName("LX200_CONTROL");
  setWindowTitle("Telescope Control");
  KeepCaptionReadable(*this);
  auto* outer = new QVBoxLayout(this);
  auto* layout = new QHBoxLayout;
  outer->addLayout(layout);
  auto* pad = new QGridLayout;
  auto addButton = [&](int id, const char* text, int row, int col) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(Id(id));
    // A fixed width from "<W>", so a direction label changed by Show cannot resize the pad.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance("<W>") + 16);
    // Not auto-default, so Enter does not press a direction button.
    b->setAutoDefault(false);
    controls_[id] = b;
    pad->addWidget(b, row, col);
    connect(b, &QPushButton::clicked, this, [this, id] {
      // The Pulse box is created further down; the lambda only runs on a click after construction,
      // by which time controls_ holds it.
      button_(id, static_cast<QCheckBox*>(controls_[panel_id::kPulse])->isChecked());
    });
  };
  addButton(panel_id::kNorth, "N", 0, 1);
  addButton(panel_id::kWest, "W", 1, 0);
  addButton(panel_id::kEast, "E", 1, 2);
  addButton(panel_id::kSouth, "S", 2, 1);
  layout->addLayout(pad);
  auto* rates = new QVBoxLayout;
  auto* rateGroup = new QButtonGroup(this);
  const std::pair<int, const char*> rateButtons[] = {{panel_id::kRateSlew, "Slew"},
                                                     {panel_id::kRateFind, "Find"},
                                                     {panel_id::kRateCentre, "Center"},
                                                     {panel_id::kRateGuide, "Guide"},
                                                     {panel_id::kFocusSlow, "Focus S"},
                                                     {panel_id::kFocusFast, "Focus F"}};
  for (const auto& row : rateButtons) {
    const int id = row.first;
    // A mount on an INDI server gets no focus rates, so controls_ has no entry for them; Show
    // checks for a control before checking it.
    if (indi && (id == panel_id::kFocusSlow || id == panel_id::kFocusFast)) continue;
    const char* text = row.second;
    auto* r = new QRadioButton(text, this);
    r->setObjectName(Id(id));
    rateGroup->addButton(r);
    controls_[id] = r;
    rates->addWidget(r);
    // Rate buttons always report pulse as false.
    connect(r, &QRadioButton::clicked, this, [this, id] { button_(id, false); });
  }
  auto* pulse = new QCheckBox("Pulse", this);
  pulse->setObjectName(Id(panel_id::kPulse));
  controls_[panel_id::kPulse] = pulse;
  rates->addWidget(pulse);
  layout->addLayout(rates);
  // Without INDI the mount buttons, the Tracking box and the status label are not built; ShowMount
  // and StatusText test status_ for that case.
  if (!indi) return;
  auto* mountRow = new QHBoxLayout;
  const std::pair<int, const char*> mountButtons[] = {
      {panel_id::kAbort, "Abort"}, {panel_id::kPark, "Park"}, {panel_id::kUnpark, "Unpark"}};
  for (const auto& [id, text] : mountButtons) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(Id(id));
    b->setAutoDefault(false);
    controls_[id] = b;
    mountRow->addWidget(b);
    // The id goes in as an init-capture, since before C++20 a structured binding cannot be
    // captured directly.
    connect(b, &QPushButton::clicked, this, [this, id = id] { button_(id, false); });
  }
  outer->addLayout(mountRow);
  auto* tracking = new QCheckBox("Tracking", this);
  tracking->setObjectName(Id(panel_id::kTracking));
  controls_[panel_id::kTracking] = tracking;
  outer->addWidget(tracking);
  // The box shows what the mount reports; a click asks for the other state.
  connect(tracking, &QCheckBox::clicked, this, [this, tracking](bool) {
    // The click has already toggled the box; reverting it keeps the box showing the mount's state
    // until ShowMount applies what the mount reports. Example: tracking on and box checked, a
    // click unchecks it, this rechecks it and asks for the change, and the box clears once the
    // mount reports tracking off.
    tracking->setChecked(!tracking->isChecked());
    button_(panel_id::kTracking, false);
  });
  // Id 25 follows the Tracking box's id 24.
  status_ = StatusLabel(this, Id(25));
  outer->addWidget(status_);
}

void TelescopeControlWindow::ShowMount(const IndiMountStatus& s, const std::string& activity) {
  // Without INDI status_ is null and the mount controls were never built, so the lookups below are
  // reached only for an INDI panel.
  if (!status_) return;
  const QString text = Utf8(activity);
  if (status_->text() != text) status_->setText(text);
  status_->setVisible(!text.isEmpty());
  // The rate buttons name the driver's rate each one picks.
  const std::pair<int, const char*> rates[] = {{panel_id::kRateSlew, "Slew"},
                                               {panel_id::kRateFind, "Find"},
                                               {panel_id::kRateCentre, "Center"},
                                               {panel_id::kRateGuide, "Guide"}};
  for (const auto& [id, name] : rates) {
    // The rate's driver index from the driver's list; -1 (no rates) leaves the plain name,
    // otherwise the label becomes the name followed by the driver's rate name in brackets, e.g.
    // "Slew (x)".
    const int index = IndiRateForPanel(id, static_cast<int>(s.slewRates.size()));
    const QString label = index < 0 ? QString(name) : QString("%1 (%2)").arg(name, Utf8(s.slewRates[index]));
    if (controls_[id]->text() != label) controls_[id]->setText(label);
  }
  // Park is enabled only for a mount that can park and is not parked, Unpark only for a parked
  // one.
  controls_[panel_id::kPark]->setEnabled(s.canPark && !s.parked);
  controls_[panel_id::kUnpark]->setEnabled(s.canPark && s.parked);
  auto* tracking = controls_[panel_id::kTracking];
  tracking->setEnabled(s.canTrack);
  // Only a differing state is set, so the box follows the mount's report.
  if (tracking->isChecked() != s.tracking) tracking->setChecked(s.tracking);
}

QString TelescopeControlWindow::StatusText() const { return status_ ? status_->text() : QString(); }

void TelescopeControlWindow::Show(const ControlPanelState& state) {
  // The four direction buttons are kNorth and the three ids after it, labelled in the order of
  // state.labels.
  for (int i = 0; i < 4; ++i) controls_[panel_id::kNorth + i]->setText(QString::fromStdString(state.labels[i]));
  // In focus mode the rate selection is left as it is; a rate with no control, such as a focus
  // rate on an INDI panel, is skipped.
  if (!state.focusMode && controls_.count(state.rate)) controls_[state.rate]->setChecked(true);
}

QAbstractButton* TelescopeControlWindow::Control(int id) const {
  auto it = controls_.find(id);
  // Null for an id the window does not have.
  return it == controls_.end() ? nullptr : it->second;
}

CenterScopeWindow::CenterScopeWindow(QWidget* parent, std::function<void()> star) : QDialog(parent, Qt::Tool) {
  setObjectName("CENTER_SCOPE");
  setWindowTitle("Center Scope");
  KeepCaptionReadable(*this);
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 2; ++i) {
    lines_[i] = new QLabel(this);
    lines_[i]->setObjectName(Id(i + 3));
    lines_[i]->setMinimumWidth(lines_[i]->fontMetrics().horizontalAdvance(QString(kLineChars, 'M')) / 2);
    layout->addWidget(lines_[i]);
  }
  auto* buttons = new QHBoxLayout;
  auto* starButton = new QPushButton("*", this);
  starButton->setObjectName("5");
  starButton->setAutoDefault(false);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  buttons->addWidget(starButton);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  // The star callback is moved into the lambda, which owns it for the window's life.
  connect(starButton, &QPushButton::clicked, this, [star = std::move(star)] { star(); });
  // OK ends the dialog, and its finished signal reaches the controller, which reports a user close
  // unless the program is closing the window.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CenterScopeWindow::SetLines(const std::string& line1, const std::string& line2) {
  lines_[0]->setText(CutLine(line1));
  lines_[1]->setText(CutLine(line2));
}

QString CenterScopeWindow::Line(int i) const { return lines_[i == 4 ? 1 : 0]->text(); }

GeneralDialog::GeneralDialog(QWidget* parent, Settings& copy) : QDialog(parent), copy_(copy) {
  setObjectName("GENERAL");
  setWindowTitle("General Settings");
  KeepCaptionReadable(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Telescope update interval:", this));
  auto* intervals = new QButtonGroup(this);
  // Ids 3..6 are the update intervals for scopeUpdateDelay 0..3, and 7 and 8 the ports; the two
  // button groups keep each set exclusive on its own.
  const std::pair<int, const char*> rows[] = {
      {3, "0.1 seconds"}, {4, "0.25 seconds"}, {5, "0.5 seconds"}, {6, "1 second"}, {7, "COM1:"}, {8, "COM2:"}};
  auto* ports = new QButtonGroup(this);
  for (const auto& [id, text] : rows) {
    // The port heading goes just before the first port button.
    if (id == 7) layout->addWidget(new QLabel("Communication port:", this));
    auto* r = new QRadioButton(text, this);
    r->setObjectName(Id(id));
    (id <= 6 ? intervals : ports)->addButton(r);
    radios_[id] = r;
    layout->addWidget(r);
  }
  const int delay = copy.scopeUpdateDelay;
  // Example: delay 2 checks id 5, "0.5 seconds"; a delay outside 1..3 checks id 3, 0.1 seconds.
  radios_[delay >= 1 && delay <= 3 ? 3 + delay : 3]->setChecked(true);
  // commPort 2 selects COM2: and any other value COM1:.
  radios_[copy.commPort == 2 ? 8 : 7]->setChecked(true);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("2");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void GeneralDialog::accept() {
  for (int id = 3; id <= 6; ++id) {
    // The checked id less 3 is the delay, e.g. id 6 gives 3.
    if (radios_[id]->isChecked()) copy_.scopeUpdateDelay = static_cast<std::int16_t>(id - 3);
  }
  if (radios_[7]->isChecked()) copy_.commPort = 1;
  if (radios_[8]->isChecked()) copy_.commPort = 2;
  QDialog::accept();
}

EncoderSettingsDialog::EncoderSettingsDialog(QWidget* parent, Settings& copy, std::function<void()> beep)
    : QDialog(parent), copy_(copy), beep_(std::move(beep)) {
  setObjectName("MICROGUIDER");
  setWindowTitle("Encoder Interface Settings");
  KeepCaptionReadable(*this);
  auto* grid = new QGridLayout(this);
  auto addCheck = [&](int id, const char* text, bool on, int row, int col) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(Id(id));
    c->setChecked(on);
    checks_[id] = c;
    grid->addWidget(c, row, col);
  };
  grid->addWidget(new QLabel("Azimuth Resolution:", this), 0, 0);
  // The fields start from the copy's resolutions and are parsed only in accept.
  az_ = new QLineEdit(QString::number(copy.encoderAzResolution), this);
  az_->setObjectName("3");
  grid->addWidget(az_, 0, 1);
  addCheck(4, "Reverse Direction:", copy.encoderAzReverse != 0, 0, 2);
  grid->addWidget(new QLabel("Altitude Resolution:", this), 1, 0);
  alt_ = new QLineEdit(QString::number(copy.encoderAltResolution), this);
  alt_->setObjectName("5");
  grid->addWidget(alt_, 1, 1);
  addCheck(6, "Reverse Direction:", copy.encoderAltReverse != 0, 1, 2);
  addCheck(7, "Clock On", copy.encoderClockOn != 0, 2, 0);
  addCheck(8, "Test Mode", copy.encoderTestMode != 0, 2, 1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("2");
  grid->addWidget(ok, 3, 1);
  grid->addWidget(cancel, 3, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void EncoderSettingsDialog::accept() {
  // The check boxes go to the copy as 1 or 0 before the resolutions are checked.
  copy_.encoderAzReverse = checks_[4]->isChecked() ? 1 : 0;
  copy_.encoderAltReverse = checks_[6]->isChecked() ? 1 : 0;
  copy_.encoderClockOn = checks_[7]->isChecked() ? 1 : 0;
  copy_.encoderTestMode = checks_[8]->isChecked() ? 1 : 0;
  for (QLineEdit* edit : {az_, alt_}) {
    int value = 0;
    // Azimuth is checked before altitude; at the first text ParseEncoderResolution rejects, the
    // dialog beeps, selects that field and stays open, while an azimuth value already written
    // stays in the copy.
    if (!ParseEncoderResolution(edit->text().toStdString(), value)) {
      beep_();
      edit->selectAll();
      edit->setFocus();
      return;
    }
    (edit == az_ ? copy_.encoderAzResolution : copy_.encoderAltResolution) = value;
  }
  QDialog::accept();
}

AltAlignDialog::AltAlignDialog(QWidget* parent, int currentAngle) : QDialog(parent) {
  setObjectName("ALTALIGN");
  setWindowTitle("Align Altitude Encoder");
  KeepCaptionReadable(*this);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QButtonGroup(this);
  const std::pair<int, const char*> radios[] = {{100, "0 degrees"}, {101, "+90 degrees"}, {102, "Skip"}};
  for (const auto& [id, text] : radios) {
    auto* r = new QRadioButton(text, this);
    r->setObjectName(Id(id));
    group->addButton(r);
    controls_[id] = r;
    layout->addWidget(r);
  }
  // Angle 0 preselects "0 degrees", any other angle "+90 degrees".
  controls_[currentAngle == 0 ? 100 : 101]->setChecked(true);
  auto* buttons = new QHBoxLayout;
  const std::pair<int, const char*> pushes[] = {{3, "1 Star"}, {4, "2 Star"}, {2, "Cancel"}};
  for (const auto& row : pushes) {
    const int id = row.first;
    const char* text = row.second;
    auto* b = new QPushButton(text, this);
    b->setObjectName(Id(id));
    controls_[id] = b;
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, id] {
      if (id == 2) {
        // Cancel rejects, which RunAltAlign turns into the default kCancel choice.
        reject();
        return;
      }
      choice_.result = id == 4 ? AltAlignChoice::Result::kTwoStar : AltAlignChoice::Result::kOneStar;
      // The checked radio gives the angle; with none of the first two checked it is kSkip.
      choice_.angle = controls_[100]->isChecked()   ? AltAlignChoice::Angle::kZero
                      : controls_[101]->isChecked() ? AltAlignChoice::Angle::kNinety
                                                    : AltAlignChoice::Angle::kSkip;
      accept();
    });
  }
  layout->addLayout(buttons);
}

AlignTelescopeDialog::AlignTelescopeDialog(QWidget* parent, const std::string& starName) : QDialog(parent) {
  setObjectName("ALIGNTEL");
  setWindowTitle("Align Telescope");
  KeepCaptionReadable(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Point telescope very accurately at:", this));
  // The star name is Latin-1, in label id 10.
  auto* name = new QLabel(ScopeText(starName), this);
  name->setObjectName("10");
  layout->addWidget(name);
  auto* go = new QPushButton("Continue", this);
  go->setObjectName("1");
  layout->addWidget(go);
  connect(go, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace cv

namespace cv {

IndiConnectDialog::IndiConnectDialog(QWidget* parent, const IndiAddress& address, bool reconnect)
    : QDialog(parent), address_(address), reconnect_(reconnect) {
  setObjectName("INDI_CONNECT");
  setWindowTitle("Connect to INDI Server");
  KeepCaptionReadable(*this);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  host_ = new QLineEdit(Utf8(address.host), this);
  host_->setObjectName("host");
  port_ = new QLineEdit(QString::number(address.port), this);
  port_->setObjectName("port");
  // Five characters, enough for any port up to 65535.
  port_->setMaxLength(5);
  form->addRow("Host:", host_);
  form->addRow("Port:", port_);
  layout->addLayout(form);
  connect_ = new QPushButton("Connect", this);
  connect_->setObjectName("connect");
  connect_->setAutoDefault(false);
  layout->addWidget(connect_);
  layout->addWidget(new QLabel("Telescopes on the server:", this));
  devices_ = new QListWidget(this);
  devices_->setObjectName("devices");
  layout->addWidget(devices_);
  status_ = new QLabel(this);
  status_->setObjectName("status");
  status_->setWordWrap(true);
  status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(QString(40, 'M')));
  layout->addWidget(status_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName("ok");
  // OK stays off until the server's telescope list arrives.
  ok_->setEnabled(false);
  layout->addWidget(buttons);
  connect(connect_, &QPushButton::clicked, this, &IndiConnectDialog::StartConnect);
  connect(buttons, &QDialogButtonBox::accepted, this, &IndiConnectDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &IndiConnectDialog::reject);
  connect(devices_, &QListWidget::currentRowChanged, this, [this](int row) {
    // OK is enabled only for a selected row, with the server's list shown and no device connection
    // under way.
    ok_->setEnabled(row >= 0 && shown_ == IndiLink::kServer && !connectingDevice_);
  });
  // A double click goes through this dialog's accept, which starts the device connection.
  connect(devices_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  timer_ = new QTimer(this);
  // The mount is polled every 100 ms while connecting.
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &IndiConnectDialog::Tick);
  // The zero-delay shot runs once the event loop turns, after exec has shown the dialog, so a
  // reconnection starts without a click.
  if (reconnect_) QTimer::singleShot(0, this, &IndiConnectDialog::StartConnect);
}

IndiConnectDialog::~IndiConnectDialog() = default;

QString IndiConnectDialog::StatusText() const { return status_->text(); }

void IndiConnectDialog::StartConnect() {
  IndiAddress a;
  std::string error;
  const std::string host = host_->text().trimmed().toStdString();
  // A host field that parses into an address with a device is refused as well; a failed parse
  // shows the parser's error.
  if (!ParseIndiAddress(host, a, error) || !a.device.empty()) {
    status_->setText("Host: " + Utf8(a.device.empty() ? error : "a host name holds no '/'"));
    host_->setFocus();
    host_->selectAll();
    return;
  }
  if (!ParseIndiPort(port_->text().trimmed().toStdString(), a.port, error)) {
    status_->setText("Port: " + Utf8(error));
    port_->setFocus();
    port_->selectAll();
    return;
  }
  // The device chosen before is kept, so Tick can preselect it in the new list.
  a.device = address_.device;
  address_ = a;
  devices_->clear();
  ok_->setEnabled(false);
  connectingDevice_ = false;
  // A mount that already exists is reused for the new connection.
  if (!mount_) mount_ = std::make_unique<IndiMount>();
  mount_->StartConnect(address_);
  // Marked as connecting, so the next kServer status seen in Tick rebuilds the list.
  shown_ = IndiLink::kConnecting;
  status_->setText("Connecting to " + Utf8(address_.ServerText()) + "...");
  timer_->start();
}

void IndiConnectDialog::Tick() {
  if (!mount_) return;
  const IndiMountStatus s = mount_->Status();
  // The list is built once, on the change to kServer; the row of the earlier device is
  // preselected, otherwise the first row.
  if (s.link == IndiLink::kServer && shown_ != IndiLink::kServer) {
    shown_ = IndiLink::kServer;
    devices_->clear();
    int chosen = 0;
    for (std::size_t i = 0; i < s.telescopes.size(); ++i) {
      devices_->addItem(Utf8(s.telescopes[i]));
      if (s.telescopes[i] == address_.device) chosen = static_cast<int>(i);
    }
    devices_->setCurrentRow(chosen);
    ok_->setEnabled(true);
    status_->setText(Utf8(s.server) + ": " + QString::number(s.telescopes.size()) +
                     (s.telescopes.size() == 1 ? " telescope" : " telescopes") + ". Choose one and press OK.");
    const bool known = std::find(s.telescopes.begin(), s.telescopes.end(), address_.device) != s.telescopes.end();
    // On a reconnection to a device the server still lists, the device connection starts at once
    // with no click.
    if (reconnect_ && known) accept();
  } else if (s.link == IndiLink::kDevice) {
    timer_->stop();
    // The base accept closes the dialog as Accepted; this dialog's own accept would only start a
    // device connection again.
    QDialog::accept();
  } else if (s.link == IndiLink::kFailed || s.link == IndiLink::kLost) {
    timer_->stop();
    shown_ = s.link;
    connectingDevice_ = false;
    // After a failure reconnection is turned off, so the next server list waits for the user; the
    // mount is dropped and Connect enabled again.
    reconnect_ = false;
    status_->setText(Utf8(s.error));
    ok_->setEnabled(false);
    connect_->setEnabled(true);
    mount_.reset();
  }
}

void IndiConnectDialog::accept() {
  // Ignored unless a server list is shown with no device connection under way.
  if (!mount_ || shown_ != IndiLink::kServer || connectingDevice_) return;
  const int row = devices_->currentRow();
  // Nothing happens with no row selected, as with an empty list.
  if (row < 0) return;
  address_.device = devices_->item(row)->text().toStdString();
  connectingDevice_ = true;
  ok_->setEnabled(false);
  connect_->setEnabled(false);
  status_->setText("Connecting " + devices_->item(row)->text() + "...");
  // The dialog stays open: Tick closes it once the mount reports kDevice.
  mount_->StartDevice(address_.device);
}

void IndiConnectDialog::reject() {
  timer_->stop();
  mount_.reset();  // returns at once, even while the server is being reached
  QDialog::reject();
}

}  // namespace cv
