// The school's side of the notice topic for tests and benchmarks (arguments: url user password
// topic [consume N [WARM]]), written against the broker's own
// Java client. Reads one command a line on stdin and answers "ok" (or "error <text>") on stdout:
//   map [z] key=HEX ...     a map message of string entries (UTF-8 as hex); z = compressed;
//                           key:bytes=HEX, key:int=HEX (its digits), key:list=HEX (a list of that
//                           string) and key:map=HEX (a map {k: string}) give entries of other kinds
//   text [z] HEX            a text message
//   bytes [z] HEX           a bytes message
//   burst N                 N map messages, title "notice <i>", content "body <i>", in order
//   timed N [GAP]           N map messages whose content is the send time in epoch microseconds,
//                           GAP microseconds apart (none: as fast as possible)
//   dest NAME               later messages go to topic NAME ("queue://NAME": a queue)
//   quit
// With "consume N [WARM [PREFETCH]]" as the fifth argument it subscribes instead (taking PREFETCH
// messages ahead), takes N timed messages and prints "latency_us median p99 rate_per_s"; WARM
// messages before them are taken untimed (to warm the JIT).
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.time.Instant;
import java.util.Arrays;

import javax.jms.BytesMessage;
import javax.jms.Connection;
import javax.jms.DeliveryMode;
import javax.jms.MapMessage;
import javax.jms.Message;
import javax.jms.MessageConsumer;
import javax.jms.MessageProducer;
import javax.jms.Session;

import org.apache.activemq.ActiveMQConnection;
import org.apache.activemq.ActiveMQConnectionFactory;

public class NoticePublisher {
  static long nowMicros() {
    Instant t = Instant.now();
    return t.getEpochSecond() * 1_000_000L + t.getNano() / 1000;
  }

  static String unhex(String hex) {
    byte[] out = new byte[hex.length() / 2];
    for (int i = 0; i < out.length; i++) {
      out[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
    }
    return new String(out, StandardCharsets.UTF_8);
  }

  static byte[] unhexBytes(String hex) {
    byte[] out = new byte[hex.length() / 2];
    for (int i = 0; i < out.length; i++) {
      out[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
    }
    return out;
  }

  public static void main(String[] args) throws Exception {
    ActiveMQConnectionFactory factory = new ActiveMQConnectionFactory(args[0]);
    factory.setWatchTopicAdvisories(false);
    // A consumer takes as many messages ahead as ours does (its fourth argument after "consume").
    if (args.length > 7 && args[4].equals("consume")) {
      factory.getPrefetchPolicy().setTopicPrefetch(Integer.parseInt(args[7]));
    }
    ActiveMQConnection connection = (ActiveMQConnection) factory.createConnection(args[1], args[2]);
    connection.start();
    Session session = connection.createSession(false, Session.AUTO_ACKNOWLEDGE);
    // "queue://name" publishes to a queue instead of the topic.
    javax.jms.Destination topic = args[3].startsWith("queue://")
        ? session.createQueue(args[3].substring(8)) : session.createTopic(args[3]);
    if (args.length > 5 && args[4].equals("consume")) {
      consume(session, topic, Integer.parseInt(args[5]), args.length > 6 ? Integer.parseInt(args[6]) : 0);
      connection.close();
      return;
    }
    MessageProducer producer = session.createProducer(null);
    producer.setDeliveryMode(DeliveryMode.NON_PERSISTENT);
    System.out.println("ready");
    System.out.flush();

    BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    String line;
    while ((line = in.readLine()) != null) {
      String[] words = line.trim().split(" ");
      if (words.length == 0 || words[0].isEmpty()) continue;
      if (words[0].equals("quit")) break;
      try {
        int first = 1;
        boolean compressed = words.length > 1 && words[1].equals("z");
        if (compressed) first = 2;
        connection.setUseCompression(compressed);
        switch (words[0]) {
          case "dest":
            topic = words[1].startsWith("queue://")
                ? session.createQueue(words[1].substring(8)) : session.createTopic(words[1]);
            break;
          case "map": {
            MapMessage m = session.createMapMessage();
            for (int i = first; i < words.length; i++) {
              int eq = words[i].indexOf('=');
              String name = words[i].substring(0, eq);
              String value = words[i].substring(eq + 1);
              int colon = name.indexOf(':');
              String kind = colon < 0 ? "string" : name.substring(colon + 1);
              if (colon >= 0) name = name.substring(0, colon);
              switch (kind) {
                case "bytes": m.setBytes(name, unhexBytes(value)); break;
                case "int": m.setInt(name, Integer.parseInt(unhex(value))); break;
                case "list": m.setObject(name, java.util.Arrays.asList((Object) unhex(value))); break;
                case "map": m.setObject(name, java.util.Collections.singletonMap("k", (Object) unhex(value))); break;
                default: m.setString(name, unhex(value)); break;
              }
            }
            producer.send(topic, m);
            break;
          }
          case "text":
            producer.send(topic, session.createTextMessage(first < words.length ? unhex(words[first]) : ""));
            break;
          case "bytes": {
            BytesMessage m = session.createBytesMessage();
            if (first < words.length) m.writeBytes(unhexBytes(words[first]));
            producer.send(topic, m);
            break;
          }
          case "burst": {
            int n = Integer.parseInt(words[first]);
            for (int i = 0; i < n; i++) {
              MapMessage m = session.createMapMessage();
              m.setString("title", "notice " + i);
              m.setString("content", "body " + i);
              m.setString("buttons", "http://127.0.0.1/notice/" + i);
              producer.send(topic, m);
            }
            break;
          }
          case "timed": {
            int n = Integer.parseInt(words[first]);
            long gap = words.length > first + 1 ? Long.parseLong(words[first + 1]) : 0;
            for (int i = 0; i < n; i++) {
              if (gap > 0) java.util.concurrent.locks.LockSupport.parkNanos(gap * 1000);
              MapMessage m = session.createMapMessage();
              m.setString("title", "timed " + i);
              m.setString("content", Long.toString(nowMicros()));
              m.setString("buttons", "http://127.0.0.1/");
              producer.send(topic, m);
            }
            break;
          }
          default:
            System.out.println("error unknown command " + words[0]);
            System.out.flush();
            continue;
        }
        System.out.println("ok");
      } catch (Exception e) {
        System.out.println("error " + e);
      }
      System.out.flush();
    }
    connection.close();
  }

  // The notice's work as the client does it on each side: on the delivery thread the three
  // entries read and converted to GBK into a record of its own, handed to a main thread (as a
  // post to the main window); the time is taken there, when the main thread takes the record.
  static final class Notice {
    byte[] title, content, buttons;
    long receivedMicros;
  }

  static void consume(Session session, javax.jms.Destination topic, int n, int warm) throws Exception {
    long[] latency = new long[n];
    java.util.concurrent.LinkedBlockingQueue<Notice> main = new java.util.concurrent.LinkedBlockingQueue<>();
    java.nio.charset.Charset gbk = java.nio.charset.Charset.forName("GBK");
    MessageConsumer consumer = session.createConsumer(topic);
    consumer.setMessageListener((Message message) -> {
      try {
        if (!(message instanceof MapMessage)) return;
        MapMessage map = (MapMessage) message;
        Notice notice = new Notice();
        notice.title = map.getString("title").getBytes(gbk);
        notice.content = map.getString("content").getBytes(gbk);
        notice.buttons = map.getString("buttons").getBytes(gbk);
        main.put(notice);
      } catch (Exception e) {
        System.out.println("error " + e);
      }
    });
    System.out.println("ready");
    System.out.flush();
    long first = 0, last = 0;
    for (int i = 0; i < warm + n; i++) {
      Notice notice = main.take();
      long now = nowMicros();
      if (i < warm) continue;
      if (i == warm) first = now;
      last = now;
      latency[i - warm] = now - Long.parseLong(new String(notice.content, gbk));
    }
    Arrays.sort(latency);
    double seconds = Math.max(1, last - first) / 1e6;
    System.out.println("latency_us " + latency[n / 2] + " " + latency[(int) Math.min(n - 1, (long) n * 99 / 100)]
        + " " + (long) ((n - 1) / seconds));
    System.out.flush();
  }
}
