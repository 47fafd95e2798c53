/*
 * Serves one notification-area icon as a D-Bus object on its own session-bus connection, answering
 * property reads and host actions by hand through QDBusVirtualObject instead of through generated
 * adaptors. StatusNotifierItem forwards every call to Object, which on construction opens a named
 * connection, registers the item path and a service name made from the process id and a counter,
 * and asks the watcher to take that name. A service watcher repeats the ask whenever the watcher's
 * name appears again. The picture and tip are kept as state that Properties reads afresh on every
 * Get or GetAll; the setters change that state and emit the signals that make the host read again.
 */
#include "platform/win/detail/status_notifier.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <unistd.h>

#include "platform/win/messages.h"

// The host reads pictures as (width, height, ARGB bytes in network order), and the tip as (icon
// name, pictures, title, text).
struct SniPixmap {
  int width = 0;
  int height = 0;
  // Width times height times four bytes, four per pixel, rows top to bottom, as PixmapsOf fills
  // it.
  QByteArray argb;
};
using SniPixmaps = QList<SniPixmap>;
struct SniToolTip {
  QString iconName;
  SniPixmaps pictures;
  QString title;
  QString text;
};
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)

QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& p) {
  // Marshals as one D-Bus struct (iiay), the element type of the a(iiay) pixmap properties, so the
  // field order here must not change.
  out.beginStructure();
  out << p.width << p.height << p.argb;
  out.endStructure();
  return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& p) {
  in.beginStructure();
  in >> p.width >> p.height >> p.argb;
  in.endStructure();
  return in;
}
// The order gives the (sa(iiay)ss) signature of ToolTip; the nested list goes through the
// SniPixmap operators, which is why SniPixmaps is registered as well.
QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& t) {
  out.beginStructure();
  out << t.iconName << t.pictures << t.title << t.text;
  out.endStructure();
  return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& t) {
  in.beginStructure();
  in >> t.iconName >> t.pictures >> t.title >> t.text;
  in.endStructure();
  return in;
}

namespace win::detail {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The static initializer runs once per process however many items are made; it must run before the
// first reply marshals these types, which is why the Object constructor calls it first.
void RegisterTypes() {
  static const bool done = [] {
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmaps>();
    qDBusRegisterMetaType<SniToolTip>();
    return true;
  }();
  (void)done;
}

// Writes alpha, red, green, blue for each pixel in turn, whatever the machine's byte order: an
// opaque pure red pixel gives the bytes FF FF 00 00. A null image gives an empty list, so the host
// gets no pixmap; otherwise the list holds one size.
SniPixmaps PixmapsOf(const QImage& picture) {
  if (picture.isNull()) return {};
  const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
  SniPixmap p{img.width(), img.height(), {}};
  p.argb.reserve(img.width() * img.height() * 4);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      p.argb.append(static_cast<char>(qAlpha(c)));
      p.argb.append(static_cast<char>(qRed(c)));
      p.argb.append(static_cast<char>(qGreen(c)));
      p.argb.append(static_cast<char>(qBlue(c)));
    }
  return {p};
}

// Returned by introspect for the item path only; it has to name the same properties, types and
// methods that Properties and handleMessage serve.
const char kIntrospection[] = R"xml(  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
)xml";

}  // namespace

// The item on its own bus connection (so each icon has the one object path the hosts read), its
// name, and its registration with the watcher.
class StatusNotifierItem::Object : public QDBusVirtualObject {
 public:
  Object(const QImage& picture, const QString& tip, std::function<void(UINT)> clicked)
      : picture_(PixmapsOf(picture)), tip_(tip), clicked_(std::move(clicked)) {
    RegisterTypes();
    // Never reset, so two items in one process, or one made after another went, get distinct
    // connection and service names: the second gets suffix 2 on both.
    static int serial = 0;
    ++serial;
    connectionName_ = QStringLiteral("vq-status-notifier-%1").arg(serial);
    service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(serial);
    bus_ =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_));
    // Without a session bus nothing is registered, registered_ stays false and Emit sends nothing,
    // so the setters only change the stored state.
    if (!bus_->isConnected()) return;
    bus_->registerVirtualObject(kItemPath, this);
    bus_->registerService(service_);
    // A watcher that starts, or starts again (a panel restarted), gets the item at once.
    watch_ = new QDBusServiceWatcher(
        kWatcher, *bus_, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    QObject::connect(watch_, &QDBusServiceWatcher::serviceRegistered, this, [this] { Register(); });
    // Losing the watcher only clears the flag; its next registration runs Register again.
    QObject::connect(watch_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { registered_ = false; });
    Register();
  }
  // The object path and service name go first, then the connection object, and only then the named
  // connection is closed through Qt's registry of named connections.
  ~Object() override {
    if (!bus_) return;
    bus_->unregisterObject(kItemPath);
    bus_->unregisterService(service_);
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
  }

  void SetPicture(const QImage& picture) {
    picture_ = PixmapsOf(picture);
    Emit("NewIcon");
  }
  // An unchanged tip returns early so the host is not asked to re-read; SetPicture has no such
  // check and emits NewIcon every time.
  void SetTip(const QString& tip) {
    if (tip == tip_) return;
    tip_ = tip;
    Emit("NewTitle");
    Emit("NewToolTip");
  }
  bool registered() const { return registered_; }

  QString introspect(const QString& path) const override {
    return path == kItemPath ? QString::fromLatin1(kIntrospection) : QString();
  }

  // A Properties GetAll for another interface gets an empty map, a Get with an unknown interface
  // or name gets UnknownProperty, and any other Properties member, Set included, is refused as
  // read-only. A call with no interface is matched by its member alone. Returning false hands
  // unknown calls back to Qt.
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override {
    const QString member = m.member();
    if (m.interface() == kProperties) {
      const QVariantMap all = Properties();
      const QList<QVariant> args = m.arguments();
      if (member == QLatin1String("GetAll")) {
        connection.send(m.createReply(QVariant::fromValue(args.value(0).toString() == kItem ? all : QVariantMap())));
        return true;
      }
      if (member == QLatin1String("Get") && args.size() == 2) {
        const auto it = all.find(args[1].toString());
        if (args[0].toString() != kItem || it == all.end()) {
          connection.send(m.createErrorReply(QDBusError::UnknownProperty, args[1].toString()));
          return true;
        }
        connection.send(m.createReply(QVariant::fromValue(QDBusVariant(it.value()))));
        return true;
      }
      connection.send(m.createErrorReply(QDBusError::PropertyReadOnly, member));
      return true;
    }
    if (!m.interface().isEmpty() && m.interface() != kItem) return false;
    UINT mouse = 0;
    if (member == QLatin1String("Activate")) mouse = WM_LBUTTONDBLCLK;
    else if (member == QLatin1String("ContextMenu")) mouse = WM_RBUTTONUP;
    else if (member == QLatin1String("SecondaryActivate")) mouse = WM_MBUTTONUP;
    else if (member != QLatin1String("Scroll")) return false;
    // The host gets its reply before the callback runs, so it does not wait on whatever the
    // callback does; Scroll is answered and then ignored.
    connection.send(m.createReply());
    if (mouse && clicked_) clicked_(mouse);
    return true;
  }

 private:
  // Rebuilt on every read from the current picture and tip; the tooltip carries the tip as its
  // title only, with no icon or body text.
  QVariantMap Properties() const {
    const SniToolTip tip{QString(), {}, tip_, QString()};
    return {
        {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
        {QStringLiteral("Id"), QCoreApplication::applicationName()},
        {QStringLiteral("Title"), tip_},
        {QStringLiteral("Status"), QStringLiteral("Active")},
        {QStringLiteral("WindowId"), 0},
        {QStringLiteral("IconName"), QString()},
        {QStringLiteral("IconPixmap"), QVariant::fromValue(picture_)},
        {QStringLiteral("OverlayIconName"), QString()},
        {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(SniPixmaps())},
        {QStringLiteral("AttentionIconName"), QString()},
        {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(SniPixmaps())},
        {QStringLiteral("AttentionMovieName"), QString()},
        {QStringLiteral("ToolTip"), QVariant::fromValue(tip)},
        {QStringLiteral("ItemIsMenu"), false},
    };
  }

  // Cleared first so Registered reports false from the moment a new ask starts until the watcher
  // answers without error.
  void Register() {
    registered_ = false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kWatcher, QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    // Asynchronous: the GUI thread never waits on a panel.
    auto* reply = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    // The pending-call watcher is a child of this object, so it is destroyed with the item even if
    // no answer comes; deleteLater frees it once the answer is handled.
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* r) {
      registered_ = !r->isError();
      r->deleteLater();
    });
  }

  // Signals go out with no arguments; NewStatus, though declared, is not sent from here.
  void Emit(const char* signal) {
    if (bus_ && bus_->isConnected())
      bus_->send(QDBusMessage::createSignal(kItemPath, kItem, QString::fromLatin1(signal)));
  }

  SniPixmaps picture_;
  QString tip_;
  std::function<void(UINT)> clicked_;
  QString connectionName_;
  QString service_;
  std::unique_ptr<QDBusConnection> bus_;
  QDBusServiceWatcher* watch_ = nullptr;  // a child of this object
  // True only between a successful reply to RegisterStatusNotifierItem and the watcher's next
  // unregistration or re-registration.
  bool registered_ = false;
};

StatusNotifierItem::StatusNotifierItem(const QImage& picture, const QString& tip, std::function<void(UINT)> clicked)
    : object_(std::make_unique<Object>(picture, tip, std::move(clicked))) {}
StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::SetPicture(const QImage& picture) { object_->SetPicture(picture); }
void StatusNotifierItem::SetTip(const QString& tip) { object_->SetTip(tip); }
bool StatusNotifierItem::Registered() const { return object_->registered(); }

// Uses the shared session connection rather than an item's own, and waits for the bus daemon's
// answer on the calling thread.
bool StatusNotifierItem::WatcherPresent() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QDBusConnectionInterface* daemon = bus.interface();
  return daemon && daemon->isServiceRegistered(kWatcher).value();
}

}  // namespace win::detail
