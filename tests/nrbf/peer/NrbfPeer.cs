// Reference peer for the save-file tests and benchmark: the same records,
// serialised by the runtime's own BinaryFormatter. Compile with
//   mcs -out:Assembly-CSharp.exe NrbfPeer.cs
// so that the assembly's display name matches the library name our writer uses.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

public enum SceneId {
    MainScreen = 0, Level1 = 1, Level2 = 2, Level3 = 3, Level4 = 4, Level5 = 5, Level6 = 6,
    Level7 = 7, Level8 = 8, Level9 = 9, Level10 = 10, Level11 = 11, Level12 = 12, Level13 = 13,
    Level14 = 14, Level15 = 15, Level16 = 16, Level17 = 17, Level18 = 18, Level19 = 19,
    Level20 = 20, Level21 = 21, Level22 = 22, Level23 = 23, Level24 = 24, Level25 = 25,
    Level26 = 26, Level28 = 28, Level29 = 29, Level30 = 30
}

public enum FinalBossId { None = 0, AlienBoss = 1, HeadBoss = 2, Dracula = 3 }

[Serializable]
public class VectorSerializable3 {
    public float x;
    public float y;
    public float z;
    public VectorSerializable3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
}

[Serializable]
public class GameData {
    public SceneId currentScene = SceneId.Level1;
    public VectorSerializable3 playerLastPosition;
    public List<int> charactersUnlocked = new List<int>();
    public int characterSelected;
    public float timePlaying;
    public int playerMoney;
    public int deaths;
}

[Serializable]
public class FinalBossStateData {
    public FinalBossId finalBossId;
    public bool dead;
}

public static class NrbfPeer {
    static float FloatFromBits(string text) {
        uint bits = uint.Parse(text.StartsWith("0x") ? text.Substring(2) : text, NumberStyles.HexNumber);
        return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0);
    }

    static int Int(string text) { return int.Parse(text, CultureInfo.InvariantCulture); }

    // key=value arguments; floats are given as their bits in hex so that every value is exact,
    // and the list as the operations that built it (+n Add, -n Remove, c Clear), which fixes
    // its capacity and modification counter too.
    static GameData BuildGame(string[] args, int first) {
        var data = new GameData();
        for (int i = first; i < args.Length; ++i) {
            int eq = args[i].IndexOf('=');
            string key = args[i].Substring(0, eq);
            string value = args[i].Substring(eq + 1);
            switch (key) {
                case "scene": data.currentScene = (SceneId)Int(value); break;
                case "pos":
                    string[] xyz = value.Split(',');
                    data.playerLastPosition = new VectorSerializable3(
                        FloatFromBits(xyz[0]), FloatFromBits(xyz[1]), FloatFromBits(xyz[2]));
                    break;
                case "list":
                    foreach (string op in value.Split(',')) {
                        if (op == "c") data.charactersUnlocked.Clear();
                        else if (op[0] == '+') data.charactersUnlocked.Add(Int(op.Substring(1)));
                        else if (op[0] == '-') data.charactersUnlocked.Remove(Int(op.Substring(1)));
                        else throw new ArgumentException("bad list operation " + op);
                    }
                    break;
                case "sel": data.characterSelected = Int(value); break;
                case "time": data.timePlaying = FloatFromBits(value); break;
                case "money": data.playerMoney = Int(value); break;
                case "deaths": data.deaths = Int(value); break;
                default: throw new ArgumentException("unknown key " + key);
            }
        }
        return data;
    }

    static FinalBossStateData BuildBoss(string[] args, int first) {
        var data = new FinalBossStateData();
        for (int i = first; i < args.Length; ++i) {
            string[] kv = args[i].Split('=');
            if (kv[0] == "id") data.finalBossId = (FinalBossId)Int(kv[1]);
            else if (kv[0] == "dead") data.dead = kv[1] == "1";
            else throw new ArgumentException("unknown key " + kv[0]);
        }
        return data;
    }

    static string FloatJson(float f) {
        if (float.IsNaN(f)) return "\"NaN\"";
        if (float.IsPositiveInfinity(f)) return "\"Infinity\"";
        if (float.IsNegativeInfinity(f)) return "\"-Infinity\"";
        if (f == 0 && BitConverter.GetBytes(f)[3] == 0x80) return "-0.0";
        return f.ToString("R", CultureInfo.InvariantCulture);
    }

    static string EnumJson(object value) {
        string name = value.ToString();
        return char.IsDigit(name[name.Length - 1]) && !char.IsLetter(name[0]) ? name : "\"" + name + "\"";
    }

    static string Json(object root) {
        var s = new StringBuilder();
        var game = root as GameData;
        if (game != null) {
            s.Append("{\"currentScene\": ").Append(EnumJson(game.currentScene));
            s.Append(", \"playerLastPosition\": ");
            var p = game.playerLastPosition;
            s.Append(p == null ? "null" : "[" + FloatJson(p.x) + ", " + FloatJson(p.y) + ", " + FloatJson(p.z) + "]");
            s.Append(", \"charactersUnlocked\": [");
            for (int i = 0; i < game.charactersUnlocked.Count; ++i)
                s.Append(i == 0 ? "" : ", ").Append(game.charactersUnlocked[i]);
            s.Append("], \"characterSelected\": ").Append(game.characterSelected);
            s.Append(", \"timePlaying\": ").Append(FloatJson(game.timePlaying));
            s.Append(", \"playerMoney\": ").Append(game.playerMoney);
            s.Append(", \"deaths\": ").Append(game.deaths).Append("}");
            return s.ToString();
        }
        var boss = (FinalBossStateData)root;
        return "{\"finalBossId\": " + EnumJson(boss.finalBossId) + ", \"dead\": " + (boss.dead ? "true" : "false") + "}";
    }

    static void Save(string path, object root) {
        using (var file = File.Create(path)) new BinaryFormatter().Serialize(file, root);
    }

    static object Load(string path) {
        using (var file = File.OpenRead(path)) return new BinaryFormatter().Deserialize(file);
    }

    // Runs `op` a tenth of `n` times to warm the JIT up, then `n` times on the clock.
    static void Measure(string name, int n, Action op) {
        for (int i = 0; i < n / 10; ++i) op();
        var watch = Stopwatch.StartNew();
        for (int i = 0; i < n; ++i) op();
        Console.WriteLine("{0} {1:F3}", name, watch.Elapsed.TotalMilliseconds * 1000.0 / n);
    }

    // Microseconds per save and load of a progress and a boss record, in memory and
    // through a file, like bench/nrbf_bench.cpp.
    static void Time(int n, string dir) {
        var game = BuildGame(new[] { "scene=7", "pos=0x41200000,0xc0a00000,0", "list=+1,+4,+9", "sel=4",
                                     "time=0x44fa0000", "money=250", "deaths=12" }, 0);
        var boss = BuildBoss(new[] { "id=3", "dead=1" }, 0);
        var formatter = new BinaryFormatter();
        foreach (var entry in new[] { Tuple.Create("progress", (object)game), Tuple.Create("boss", (object)boss) }) {
            object record = entry.Item2;
            byte[] bytes;
            using (var memory = new MemoryStream()) { formatter.Serialize(memory, record); bytes = memory.ToArray(); }
            string path = Path.Combine(dir, entry.Item1 + ".data");
            Measure("save-" + entry.Item1 + "-bytes", n, () => {
                using (var memory = new MemoryStream()) formatter.Serialize(memory, record);
            });
            Measure("load-" + entry.Item1 + "-bytes", n, () => {
                using (var memory = new MemoryStream(bytes)) formatter.Deserialize(memory);
            });
            Measure("save-" + entry.Item1 + "-file", n, () => Save(path, record));
            Measure("load-" + entry.Item1 + "-file", n, () => Load(path));
        }
    }

    static void Run(string[] args) {
        switch (args[0]) {
            case "game": Save(args[1], BuildGame(args, 2)); break;
            case "boss": Save(args[1], BuildBoss(args, 2)); break;
            case "resave": Save(args[2], Load(args[1])); break;
            case "show":
                if (args.Length > 2) File.WriteAllText(args[2], Json(Load(args[1])) + "\n");
                else Console.WriteLine(Json(Load(args[1])));
                break;
            case "batch":
                foreach (string line in File.ReadAllLines(args[1]))
                    if (line.Trim().Length > 0) Run(line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries));
                break;
            case "time": Time(Int(args[1]), args[2]); break;
            default: throw new ArgumentException("unknown mode " + args[0]);
        }
    }

    public static int Main(string[] args) {
        if (args.Length == 0) {
            Console.Error.WriteLine("usage: NrbfPeer game|boss|resave|show|batch|time ...");
            return 2;
        }
        Run(args);
        return 0;
    }
}
