// The MSBuild project reader of the editor's MSBuild pages: the targets and properties a project
// defines, with or without those of the files it imports. It reads the project XML itself, so it
// needs no MSBuild engine: conditions are not evaluated (every property and target that a file
// names counts), and imports are followed where their path expands to existing files.
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text.RegularExpressions;
using System.Xml;

[assembly: AssemblyTitle("Kilnworth.MSBuild.Tasks")]
[assembly: AssemblyVersion("8.0.0.0")]

namespace Kilnworth.ProjectHelper
{
    public class ProjectHelper
    {
        const string Ns = "http://schemas.microsoft.com/developer/msbuild/2003";
        static readonly Regex Reference = new Regex(@"\$\(([A-Za-z_][A-Za-z0-9_\-]*)\)");

        string msBuildFolder = "";
        string defaultTargets = "";
        readonly List<string> ownProperties = new List<string>();
        readonly List<string> allProperties = new List<string>();
        readonly List<string> ownTargets = new List<string>();
        readonly List<string> allTargets = new List<string>();
        readonly Dictionary<string, string> values = new Dictionary<string, string>(StringComparer.OrdinalIgnoreCase);
        readonly HashSet<string> visited = new HashSet<string>(StringComparer.Ordinal);

        public void Initialise(string folder)
        {
            msBuildFolder = folder ?? "";
        }

        public void Load(string path)
        {
            ownProperties.Clear();
            allProperties.Clear();
            ownTargets.Clear();
            allTargets.Clear();
            values.Clear();
            visited.Clear();
            string full = Path.GetFullPath(path);
            string tools = WithSlash(msBuildFolder);
            foreach (string name in new[] { "MSBuildToolsPath", "MSBuildBinPath", "MSBuildExtensionsPath",
                                            "MSBuildExtensionsPath32" })
                values[name] = tools;
            values["MSBuildProjectDirectory"] = Path.GetDirectoryName(full);
            values["MSBuildProjectFullPath"] = full;
            values["MSBuildProjectName"] = Path.GetFileNameWithoutExtension(full);
            XmlDocument document = Read(full);
            defaultTargets = document.DocumentElement.GetAttribute("DefaultTargets");
            ReadFile(full, document, false);
        }

        public string DefaultTargets
        {
            get { return defaultTargets; }
        }

        public string[] GetPropertyNames(bool includeImported)
        {
            return (includeImported ? allProperties : ownProperties).ToArray();
        }

        public string[] GetTargetNames(bool includeImported)
        {
            return (includeImported ? allTargets : ownTargets).ToArray();
        }

        static XmlDocument Read(string path)
        {
            var settings = new XmlReaderSettings { DtdProcessing = DtdProcessing.Prohibit, XmlResolver = null };
            var document = new XmlDocument { XmlResolver = null };
            using (XmlReader reader = XmlReader.Create(path, settings))
                document.Load(reader);
            return document;
        }

        static string WithSlash(string folder)
        {
            if (folder.Length == 0 || folder.EndsWith("/") || folder.EndsWith("\\")) return folder;
            return folder + "/";
        }

        string Expand(string text)
        {
            return Reference.Replace(text, m => {
                string value;
                return values.TryGetValue(m.Groups[1].Value, out value) ? value : "";
            });
        }

        static void AddOnce(List<string> list, string name)
        {
            if (!list.Contains(name)) list.Add(name);
        }

        void ReadFile(string path, XmlDocument document, bool imported)
        {
            // A file imported twice (or importing itself) is read once.
            if (!visited.Add(path)) return;
            values["MSBuildThisFileDirectory"] = WithSlash(Path.GetDirectoryName(path));
            foreach (XmlNode node in document.DocumentElement.ChildNodes)
            {
                var element = node as XmlElement;
                if (element == null || (element.NamespaceURI != Ns && element.NamespaceURI.Length > 0)) continue;
                switch (element.LocalName)
                {
                    case "PropertyGroup":
                        foreach (XmlNode child in element.ChildNodes)
                        {
                            var property = child as XmlElement;
                            if (property == null) continue;
                            if (!imported) AddOnce(ownProperties, property.LocalName);
                            AddOnce(allProperties, property.LocalName);
                            values[property.LocalName] = Expand(property.InnerText);
                        }
                        break;
                    case "Target":
                        string target = element.GetAttribute("Name");
                        if (target.Length == 0) break;
                        if (!imported) AddOnce(ownTargets, target);
                        AddOnce(allTargets, target);
                        break;
                    case "Import":
                        Import(path, element.GetAttribute("Project"));
                        break;
                }
            }
        }

        void Import(string importer, string project)
        {
            string expanded = Expand(project).Replace('\\', '/');
            if (expanded.Length == 0 || expanded.IndexOfAny(new[] { '*', '?' }) >= 0) return;
            string file = Path.GetFullPath(Path.Combine(Path.GetDirectoryName(importer), expanded));
            if (!File.Exists(file)) return;
            XmlDocument document;
            try
            {
                document = Read(file);
            }
            catch (XmlException)
            {
                return;
            }
            string thisFolder = values["MSBuildThisFileDirectory"];
            ReadFile(file, document, true);
            values["MSBuildThisFileDirectory"] = thisFolder;
        }
    }
}
