<?xml version="1.0" encoding="UTF-8"?>
<!-- Flat HTML view of a build log: one table row per action, action lists as section rows.
     Parameters ("1" or "0" unless said otherwise): ErrorsOnly, IncludeOutput, IncludeActionRunTime,
     IncludeActionStartTime, IncludeActionEndTime, IncludeActionType, IncludeHeading, IncludeSummary,
     LineNumbers, IncludeSearch; Theme is "Dark" or "Light" (Light when not given). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:param name="ErrorsOnly" select="'0'"/>
  <xsl:param name="IncludeOutput" select="'1'"/>
  <xsl:param name="IncludeActionRunTime" select="'1'"/>
  <xsl:param name="IncludeActionStartTime" select="'0'"/>
  <xsl:param name="IncludeActionEndTime" select="'0'"/>
  <xsl:param name="IncludeActionType" select="'0'"/>
  <xsl:param name="IncludeHeading" select="'1'"/>
  <xsl:param name="IncludeSummary" select="'1'"/>
  <xsl:param name="LineNumbers" select="'1'"/>
  <xsl:param name="IncludeSearch" select="'1'"/>
  <xsl:param name="Theme" select="'Light'"/>

  <!-- yyyymmddhhnnss as yyyy-mm-dd hh:nn:ss -->
  <xsl:template name="datetime">
    <xsl:param name="v"/>
    <xsl:value-of select="concat(substring($v,1,4),'-',substring($v,5,2),'-',substring($v,7,2),' ',substring($v,9,2),':',substring($v,11,2),':',substring($v,13,2))"/>
  </xsl:template>
  <!-- a run time (a date-time after 1899-12-30) as hh:nn:ss, days added to the hours -->
  <xsl:template name="duration">
    <xsl:param name="v"/>
    <xsl:variable name="days" select="number(substring($v,7,2)) - 30 + (number(substring($v,5,2)) - 12) * 31"/>
    <xsl:choose>
      <xsl:when test="substring($v,1,8) = '18991230' or $days &lt; 0">
        <xsl:value-of select="concat(substring($v,9,2),':',substring($v,11,2),':',substring($v,13,2))"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="concat(format-number(number(substring($v,9,2)) + 24 * $days, '00'),':',substring($v,11,2),':',substring($v,13,2))"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="style">
    <style>
      body { font-family: sans-serif; margin: 1em; }
      body.dark { background: #1e1f22; color: #d8d8d8; }
      body.light { background: #ffffff; color: #202020; }
      table.log { border-collapse: collapse; width: 100%; }
      table.log td, table.log th { padding: 2px 6px; vertical-align: top; text-align: left; }
      tr.list td { font-weight: bold; border-top: 1px solid #888; }
      .status-6 .status, .failed { color: #d33; }
      .status-7 .status { color: #c80; }
      .status-4 .status, .status-9 .status { color: #888; }
      pre.messages { margin: 2px 0 4px 2em; white-space: pre-wrap; }
      .msg-1 { color: #2a2; } .msg-2 { color: #c80; } .msg-3 { color: #d33; } .msg-4 { color: #888; }
      .lineno { display: inline-block; min-width: 3em; color: #888; user-select: none; }
      .group { margin-left: 1em; border-left: 2px solid #888; padding-left: 4px; }
      .grouptitle { font-weight: bold; }
      .hidden { display: none; }
    </style>
  </xsl:template>

  <xsl:template name="search">
    <xsl:if test="$IncludeSearch = '1'">
      <div class="search">
        <label>Search: <input type="text" id="kwsearch" oninput="kwFilter(this.value)"/></label>
      </div>
      <script>
        function kwFilter(text) {
          text = text.toLowerCase();
          var rows = document.querySelectorAll('[data-search]');
          for (var i = 0; i &lt; rows.length; i++) {
            var hit = text === '' || rows[i].textContent.toLowerCase().indexOf(text) &gt;= 0;
            rows[i].classList.toggle('hidden', !hit);
          }
        }
      </script>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Build log <xsl:value-of select="kw6log/@projectname"/></title>
        <xsl:call-template name="style"/>
      </head>
      <body>
        <xsl:attribute name="class">
          <xsl:choose>
            <xsl:when test="$Theme = 'Dark'">dark</xsl:when>
            <xsl:otherwise>light</xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
        <xsl:apply-templates select="kw6log"/>
        <xsl:if test="not(kw6log)">
          <table class="log"><xsl:apply-templates select="*"/></table>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="kw6log">
    <xsl:if test="$IncludeHeading = '1'">
      <h1 class="heading"><xsl:value-of select="@projectname"/></h1>
      <table class="info">
        <tr><td>Project</td><td><xsl:value-of select="@filename"/></td></tr>
        <tr><td>Computer</td><td><xsl:value-of select="@computerName"/> (<xsl:value-of select="@ipAddress"/>)</td></tr>
        <tr><td>Started</td><td><xsl:call-template name="datetime"><xsl:with-param name="v" select="@starttime"/></xsl:call-template></td></tr>
        <tr><td>Finished</td><td><xsl:choose><xsl:when test="@endtime"><xsl:call-template name="datetime"><xsl:with-param name="v" select="@endtime"/></xsl:call-template></xsl:when><xsl:otherwise>unknown: the build did not finish</xsl:otherwise></xsl:choose></td></tr>
        <tr><td>Elapsed</td><td><xsl:value-of select="@elapsedtime"/></td></tr>
        <tr><td>Result</td><td>
          <xsl:choose><xsl:when test="@result = '1'">Build succeeded</xsl:when><xsl:otherwise><span class="failed">Build failed</span></xsl:otherwise></xsl:choose>
        </td></tr>
      </table>
    </xsl:if>
    <xsl:if test="$IncludeSummary = '1'">
      <div class="summary">
        <h2>Summary</h2>
        <p>Actions: <xsl:value-of select="count(.//action)"/>,
          completed: <xsl:value-of select="count(.//action[@status != 6 and @status != 7 and @status != 4 and @status != 9])"/>,
          failed: <xsl:value-of select="count(.//action[@status = 6])"/>,
          errors ignored: <xsl:value-of select="count(.//action[@status = 7])"/>,
          skipped: <xsl:value-of select="count(.//action[@status = 4 or @status = 9])"/></p>
        <xsl:if test=".//action[@status = 6]">
          <p>Failed actions:</p>
          <ul class="failedlist">
            <xsl:for-each select=".//action[@status = 6]"><li class="failed"><xsl:value-of select="@name"/></li></xsl:for-each>
          </ul>
        </xsl:if>
      </div>
    </xsl:if>
    <xsl:call-template name="search"/>
    <table class="log">
      <tr>
        <th>Action</th><th>Status</th>
        <xsl:if test="$IncludeActionType = '1'"><th>Type</th></xsl:if>
        <xsl:if test="$IncludeActionStartTime = '1'"><th>Start</th></xsl:if>
        <xsl:if test="$IncludeActionEndTime = '1'"><th>End</th></xsl:if>
        <xsl:if test="$IncludeActionRunTime = '1'"><th>Run time</th></xsl:if>
      </tr>
      <xsl:apply-templates select="actionlist|action"/>
    </table>
  </xsl:template>

  <xsl:template name="columns">
    <xsl:variable name="n" select="1 + number($IncludeActionType = '1') + number($IncludeActionStartTime = '1') + number($IncludeActionEndTime = '1') + number($IncludeActionRunTime = '1')"/>
    <xsl:value-of select="$n + 1"/>
  </xsl:template>

  <xsl:template match="actionlist">
    <xsl:if test="$ErrorsOnly != '1' or .//action[@status = 6 or @status = 7]">
      <tr class="list" data-search="1">
        <td><xsl:attribute name="colspan"><xsl:call-template name="columns"/></xsl:attribute>
          <xsl:text>Action list: </xsl:text><xsl:value-of select="@name"/>
          <xsl:if test="@result = '0'"><span class="failed"> (failed)</span></xsl:if>
        </td>
      </tr>
      <xsl:apply-templates select="actionlist|action"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="action">
    <xsl:variable name="failed" select="@status = 6 or @status = 7"/>
    <xsl:if test="$ErrorsOnly != '1' or $failed">
      <tr data-search="1">
        <xsl:attribute name="class">action status-<xsl:value-of select="@status"/></xsl:attribute>
        <td class="name">
          <xsl:attribute name="style">padding-left: <xsl:value-of select="count(ancestor::action) + 1"/>em</xsl:attribute>
          <xsl:value-of select="@name"/>
          <xsl:if test="$IncludeOutput = '1' and (message|messagegroup)">
            <pre class="messages"><xsl:apply-templates select="message|messagegroup"/></pre>
          </xsl:if>
        </td>
        <td class="status"><xsl:value-of select="@statusText"/></td>
        <xsl:if test="$IncludeActionType = '1'"><td class="type"><xsl:value-of select="@actiontype"/></td></xsl:if>
        <xsl:if test="$IncludeActionStartTime = '1'"><td class="start"><xsl:if test="@starttime"><xsl:call-template name="datetime"><xsl:with-param name="v" select="@starttime"/></xsl:call-template></xsl:if></td></xsl:if>
        <xsl:if test="$IncludeActionEndTime = '1'"><td class="end"><xsl:if test="@endtime"><xsl:call-template name="datetime"><xsl:with-param name="v" select="@endtime"/></xsl:call-template></xsl:if></td></xsl:if>
        <xsl:if test="$IncludeActionRunTime = '1'"><td class="runtime"><xsl:if test="@runtime"><xsl:call-template name="duration"><xsl:with-param name="v" select="@runtime"/></xsl:call-template></xsl:if></td></xsl:if>
      </tr>
    </xsl:if>
    <xsl:apply-templates select="action|actionlist"/>
  </xsl:template>

  <xsl:template match="messagegroup">
    <div class="group">
      <div class="grouptitle"><xsl:value-of select="@title"/></div>
      <xsl:apply-templates select="message|messagegroup"/>
    </div>
  </xsl:template>

  <xsl:template match="message">
    <div>
      <xsl:attribute name="class">msg msg-<xsl:value-of select="@status"/></xsl:attribute>
      <xsl:call-template name="lines">
        <xsl:with-param name="text" select="translate(string(.), '&#13;', '')"/>
        <xsl:with-param name="n" select="1"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <!-- One line of output per line break, numbered when asked. -->
  <xsl:template name="lines">
    <xsl:param name="text"/>
    <xsl:param name="n"/>
    <xsl:variable name="line">
      <xsl:choose>
        <xsl:when test="contains($text, '&#10;')"><xsl:value-of select="substring-before($text, '&#10;')"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <div class="line">
      <xsl:if test="$LineNumbers = '1'"><span class="lineno"><xsl:value-of select="$n"/></span></xsl:if>
      <xsl:value-of select="$line"/>
    </div>
    <xsl:if test="contains($text, '&#10;')">
      <xsl:call-template name="lines">
        <xsl:with-param name="text" select="substring-after($text, '&#10;')"/>
        <xsl:with-param name="n" select="$n + 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
